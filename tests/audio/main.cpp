#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    // The real backend and the decoder need an application object and its event loop.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Qt Multimedia's sound server connection is torn down by its own threads at exit, and
    // that teardown can abort inside the sound library after every test has passed. The
    // results are in: leave without running it.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(result);
}
