// A signal that comes just before the loop begins to wait must still end the wait at once: it
// leaves a byte in the wake pipe, which the wait polls beside the window system's connection.
#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>

#include "platform/linux/os/Signals.h"

TEST(Signals, ASignalBeforeTheWaitWakesItAtOnce) {
    veltany::platform::WatchTerminationSignals();
    ASSERT_GE(veltany::platform::SignalWakeFd(), 0);
    pollfd wake{veltany::platform::SignalWakeFd(), POLLIN, 0};
    EXPECT_EQ(::poll(&wake, 1, 0), 0) << "awake with no signal";
    std::raise(SIGUSR1);  // came after the loop looked at the flags, before it waits
    EXPECT_EQ(::poll(&wake, 1, 60000), 1) << "the wait slept through the signal";
    veltany::platform::DrainSignalWakes();
    EXPECT_EQ(::poll(&wake, 1, 0), 0) << "still awake after the wake was taken";
    EXPECT_TRUE(veltany::platform::TakeResetRequest());
    EXPECT_FALSE(veltany::platform::TerminationRequested());
}
