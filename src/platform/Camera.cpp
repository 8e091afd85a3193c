/*
 * Puts a Qt object in front of a camera backend made by a separately loaded module. Constructing a
 * Camera, or asking for devices or availability, loads the module on first use. Frames and
 * failures come back through two callbacks, are stored here, and go on as signals. Without a
 * module there is no backend, and each call has a harmless answer.
 */
#include "platform/Camera.h"

#include "core/Module.h"
#include "platform/Log.h"

namespace platform {

namespace {

// The camera module (core::moduleEntry says where it is looked for), loaded once and kept.
MakeCameraBackend cameraModule()
{
#ifdef ZORV_CAMERA_MODULE
    // The static keeps a failed load as well: null is remembered, so the module is not tried again
    // and the warning appears once.
    static const MakeCameraBackend make = []() -> MakeCameraBackend {
        QString error;
        if (auto entry = reinterpret_cast<MakeCameraBackend>(
                core::moduleEntry(QStringLiteral(ZORV_CAMERA_MODULE), CameraModuleEntry, &error)))
            return entry;
        qCWarning(lcPlatform).noquote() << "no camera module: the camera is not offered:" << error;
        return nullptr;
    }();
    return make;
#else
    return nullptr;
#endif
}

} // namespace

struct Camera::Impl {
    std::unique_ptr<CameraBackend> backend;
};

Camera::Camera(QObject *parent) : QObject(parent), d(std::make_unique<Impl>())
{
    if (const MakeCameraBackend make = cameraModule()) {
        d->backend.reset(make());
        d->backend->frameReady = [this](const QImage &frame) { takeFrame(frame); };
        d->backend->failed = [this](const QString &message) {
            // Stored before the signal, so a slot that reads errorText() gets this message.
            m_error = message;
            emit failed(m_error);
        };
    }
}

Camera::~Camera()
{
    close();
}

bool Camera::available() { return cameraModule() != nullptr; }

QList<CameraDevice> Camera::devices()
{
    const MakeCameraBackend make = cameraModule();
    if (!make)
        return {};
    // Listing uses a short-lived backend of its own, so it needs no Camera object and leaves an
    // open one's backend alone.
    const std::unique_ptr<CameraBackend> backend(make());
    return backend->devices();
}

bool Camera::open(const QByteArray &deviceId)
{
    close();
    m_error.clear();
    if (!d->backend) {
        m_error = NoCameraMessage;
        return false;
    }
    if (d->backend->open(deviceId, m_error))
        return true;
    // A machine without a camera is an ordinary case and is not logged; other failures are.
    if (m_error != NoCameraMessage)
        qCWarning(lcPlatform).noquote() << "camera" << deviceId << "cannot start:" << m_error;
    return false;
}

void Camera::close()
{
    if (d && d->backend)
        d->backend->close();
    // Dropped so that grabFrame() cannot return a picture from a closed camera.
    m_last = QImage();
}

bool Camera::isOpen() const { return d->backend && d->backend->isOpen(); }

QString Camera::driverName() const
{
    if (isOpen())
        return d->backend->description();
    return QStringLiteral("No Driver");
}

QList<QSize> Camera::sizes() const { return d->backend ? d->backend->sizes() : QList<QSize>(); }

bool Camera::setSize(QSize size) { return d->backend && d->backend->setSize(size); }

void Camera::takeFrame(const QImage &frame)
{
    if (frame.isNull())
        return;
    // Kept before the signal, so grabFrame() called from a slot returns this same frame.
    m_last = frame;
    emit frameReady(frame);
}

} // namespace platform
