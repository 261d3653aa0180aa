#include <QCoreApplication>

#include <gtest/gtest.h>

// The model's test programs run inside a QCoreApplication: a widget created by model code stops the
// program, so the model stays free of windows at run time too.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
