#include "platform/SaneDevice.h"

#include "platform/SaneLibrary.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// SANE's "test" backend alone (never real hardware): a small colour pattern unless the lines
// say otherwise. SANE reads the settings when it is loaded.
std::unique_ptr<TSaneLibrary> LoadSane(const QByteArrayList& lines = {}) {
    WriteAll(SaneConfigDir() + QStringLiteral("/dll.conf"), "test\n");
    QByteArray conf = "mode Color\ndepth 8\nresolution 50\ntest-picture \"Color pattern\"\n"
                      "tl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\n";
    for (const QByteArray& l : lines)
        conf += l + '\n';
    WriteAll(SaneConfigDir() + QStringLiteral("/test.conf"), conf);
    return std::make_unique<TSaneLibrary>();
}

TScanRead ReadOnce(const QByteArrayList& lines) {
    const auto sane = LoadSane(lines);
    TSaneStatus status = TSaneStatus::Other;
    const auto device = TSaneDevice::Open(*sane, QStringLiteral("test:0"), status);
    EXPECT_EQ(status, TSaneStatus::Good);
    return device ? device->ReadFrame() : TScanRead{TSaneStatus::Other, false, {}};
}

} // namespace

TEST(SaneDevice, ThreePassesMakeTheFrameOfOnePass) {
    const struct {
        const char* name;
        QByteArray depth;
        TSaneStatus status; // of the three passes
    } cases[] = {
        {"8 bits", "depth 8", TSaneStatus::Good},
        {"16 bits", "depth 16", TSaneStatus::Good},
        {"line art", "depth 1", TSaneStatus::Unsupported},
    };
    for (const auto& k : cases) {
        const TScanRead one = ReadOnce({k.depth});
        ASSERT_EQ(one.status, TSaneStatus::Good) << k.name;
        // 80 x 100 mm at 50 dpi.
        EXPECT_EQ(one.frame.width, 157) << k.name;
        EXPECT_EQ(one.frame.height, 196) << k.name;
        EXPECT_TRUE(one.frame.colour) << k.name;
        const TScanRead three = ReadOnce({k.depth, "three-pass true"});
        EXPECT_EQ(three.status, k.status) << k.name;
        EXPECT_TRUE(three.gotData) << k.name;
        if (k.status != TSaneStatus::Good)
            continue;
        EXPECT_EQ(three.frame.width, one.frame.width) << k.name;
        EXPECT_EQ(three.frame.height, one.frame.height) << k.name;
        EXPECT_EQ(three.frame.bytesPerLine, one.frame.bytesPerLine) << k.name;
        EXPECT_EQ(three.frame.depth, one.frame.depth) << k.name;
        EXPECT_TRUE(three.frame.colour) << k.name;
        EXPECT_TRUE(three.frame.data == one.frame.data) << k.name;
    }
}

TEST(SaneDevice, AStopBeforeReadingEndsItUntilReset) {
    const auto sane = LoadSane();
    TSaneStatus status = TSaneStatus::Other;
    const auto device = TSaneDevice::Open(*sane, QStringLiteral("test:0"), status);
    ASSERT_TRUE(device);
    device->Stop();
    const TScanRead stopped = device->ReadFrame();
    EXPECT_EQ(stopped.status, TSaneStatus::Cancelled);
    EXPECT_FALSE(stopped.gotData);
    EXPECT_TRUE(stopped.frame.data.isEmpty());
    device->ResetStop();
    const TScanRead read = device->ReadFrame();
    EXPECT_EQ(read.status, TSaneStatus::Good);
    EXPECT_EQ(read.frame.height, 196);
    EXPECT_EQ(read.frame.data.size(), 196 * read.frame.bytesPerLine);
}

TEST(SaneDevice, NoDeviceOfThatName) {
    const auto sane = LoadSane();
    TSaneStatus status = TSaneStatus::Good;
    EXPECT_FALSE(TSaneDevice::Open(*sane, QStringLiteral("test:7"), status));
    EXPECT_EQ(status, TSaneStatus::Invalid);
}

TEST(SaneDevice, StatusesOfTheDevice) {
    const struct {
        const char* code; // as the test device hands it out while reading
        TSaneStatus status;
    } cases[] = {
        {"SANE_STATUS_UNSUPPORTED", TSaneStatus::Unsupported},
        {"SANE_STATUS_CANCELLED", TSaneStatus::Cancelled},
        {"SANE_STATUS_DEVICE_BUSY", TSaneStatus::DeviceBusy},
        {"SANE_STATUS_INVAL", TSaneStatus::Invalid},
        {"SANE_STATUS_JAMMED", TSaneStatus::Jammed},
        {"SANE_STATUS_NO_DOCS", TSaneStatus::NoDocuments},
        {"SANE_STATUS_COVER_OPEN", TSaneStatus::CoverOpen},
        {"SANE_STATUS_IO_ERROR", TSaneStatus::IoError},
        {"SANE_STATUS_NO_MEM", TSaneStatus::NoMemory},
        {"SANE_STATUS_ACCESS_DENIED", TSaneStatus::AccessDenied},
    };
    for (const auto& k : cases) {
        const TScanRead read = ReadOnce({"read-status-code \"" + QByteArray(k.code) + '"'});
        EXPECT_EQ(read.status, k.status) << k.code;
        EXPECT_FALSE(read.gotData) << k.code;
    }
}
