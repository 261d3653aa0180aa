#pragma once

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

namespace ordalis::test {

// The control of type T named `name` below `parent`, found by its object name as layouts and
// texts know it; a test failure (and nullptr) when there is none.
template <typename T> T *findControl(const QObject *parent, const QString &name)
{
    T *control = parent ? parent->findChild<T *>(name) : nullptr;
    EXPECT_NE(control, nullptr) << name.toStdString();
    return control;
}

} // namespace ordalis::test
