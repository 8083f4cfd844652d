#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstring>

int main(int argc, char **argv)
{
    // The HTTP tests run the server and the client on this application's event loop.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // --store=postgresql: the store's tests run on the PostgreSQL cluster of ARCADE_TEST_POSTGRES.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--store=postgresql") == 0)
            qputenv("ARCADE_TEST_STORE", "postgresql");
    }
    return RUN_ALL_TESTS();
}
