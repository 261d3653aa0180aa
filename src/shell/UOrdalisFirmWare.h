#pragma once

#include <QWidget>

namespace ordalis {

// The main window: the configuration steps of the converter.
class TFOrdalisFirmWare : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFOrdalisFirmWare)

public:
    explicit TFOrdalisFirmWare(QWidget *parent = nullptr);
};

} // namespace ordalis
