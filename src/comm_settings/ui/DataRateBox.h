#pragma once

#include <QComboBox>

namespace ordalis {

class DataRateDelegate;

// The data-rate list of the LoRaWAN panel: its entries keep the texts that are saved, drawn as a
// number and a description, in aligned columns in the open list.
class DataRateBox : public QComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataRateBox)

public:
    explicit DataRateBox(QWidget *parent = nullptr);

    // The text drawn for the entry chosen: "number - description".
    [[nodiscard]] QString shownText() const;
    [[nodiscard]] DataRateDelegate *delegate() const { return m_delegate; }

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DataRateDelegate *m_delegate;
};

} // namespace ordalis
