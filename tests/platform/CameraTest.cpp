// The camera layer without a camera: nothing crashes and opening tells why in Thai.
#include "platform/Camera.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Camera, UnknownOrMissingCameraFailsWithAThaiMessage)
{
    Camera camera;
    EXPECT_FALSE(camera.open(QByteArray("no-such-camera")));
    EXPECT_EQ(camera.errorText(), NoCameraMessage);
    EXPECT_FALSE(camera.isOpen());
    EXPECT_EQ(camera.driverName(), QStringLiteral("No Driver"));
    EXPECT_TRUE(camera.grabFrame().isNull());
    EXPECT_TRUE(camera.sizes().isEmpty());
    EXPECT_FALSE(camera.setSize({640, 480}));
    if (Camera::devices().isEmpty()) {
        EXPECT_FALSE(camera.open());
        EXPECT_EQ(camera.errorText(), NoCameraMessage);
    }
    camera.close(); // closing twice is harmless
}

// The camera lives in a module of the program loaded when first asked for (Qt Multimedia stays out
// of the start); a build that has the module finds it, and a camera made from it works as above.
TEST(Camera, TheCameraModuleOfTheBuildIsFound)
{
#ifdef ZORV_TEST_CAMERA_MODULE
    EXPECT_TRUE(Camera::available());
#else
    EXPECT_FALSE(Camera::available());
#endif
}
