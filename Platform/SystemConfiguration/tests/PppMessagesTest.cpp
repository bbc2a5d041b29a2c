#include "LocalSocket.h"
#include "PppMessages.h"
#include "ScTestRoot.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>

#include <filesystem>

TEST(PppControllerConnection, IsMadeAnewUnderTheSameDescriptor) {
    ScTestRoot root;
    std::filesystem::create_directories(std::filesystem::path(sc::pppControllerPath()).parent_path());
    fnd::LocalListener controller;
    fnd::LocalListener::Step step;
    ASSERT_TRUE(controller.listen(sc::pppControllerPath(), 0666, 4, &step));
    const int shared = sc::connectToPppController();
    ASSERT_GE(shared, 0);
    const int first = controller.accept().fd;
    ASSERT_GE(first, 0);

    // The controller hangs up; the descriptor that others share gets a new connection.
    ::close(first);
    ASSERT_TRUE(sc::reconnectPppController(shared));
    EXPECT_NE(::fcntl(shared, F_GETFD) & FD_CLOEXEC, 0) << "programs the daemon starts do not inherit it";
    pollfd waiting{controller.fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&waiting, 1, 5000), 1);
    const int second = controller.accept().fd;
    ASSERT_GE(second, 0);
    EXPECT_EQ(fnd::peerCredentials(second)->pid, ::getpid());
    ::close(second);

    // Without a controller the descriptor stays, shut down so that its next use fails at once.
    controller.close();
    EXPECT_FALSE(sc::reconnectPppController(shared));
    EXPECT_EQ(fnd::writeFully(shared, "x", 1).end, fnd::IoResult::Closed);
    ::close(shared);
}
