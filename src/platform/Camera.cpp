#include "platform/Camera.h"
#include "platform/Log.h"

#ifdef ZORV_HAVE_MULTIMEDIA
#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>
#endif

namespace platform {

#ifdef ZORV_HAVE_MULTIMEDIA
struct Camera::Impl {
    QCameraDevice device;
    std::unique_ptr<QCamera> camera;
    QMediaCaptureSession session;
    QVideoSink sink;
};
#else
struct Camera::Impl {};
#endif

Camera::Camera(QObject *parent) : QObject(parent), d(std::make_unique<Impl>())
{
#ifdef ZORV_HAVE_MULTIMEDIA
    d->session.setVideoSink(&d->sink);
    connect(&d->sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        if (frame.isValid())
            takeFrame(frame.toImage());
    });
#endif
}

Camera::~Camera()
{
    close();
}

QList<CameraDevice> Camera::devices()
{
    QList<CameraDevice> out;
#ifdef ZORV_HAVE_MULTIMEDIA
    const QCameraDevice def = QMediaDevices::defaultVideoInput();
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    for (const QCameraDevice &c : inputs) {
        const CameraDevice dev{c.id(), c.description()};
        if (c == def)
            out.prepend(dev);
        else
            out.append(dev);
    }
#endif
    return out;
}

bool Camera::open(const QByteArray &deviceId)
{
    close();
    m_error.clear();
#ifdef ZORV_HAVE_MULTIMEDIA
    QCameraDevice chosen;
    for (const QCameraDevice &c : QMediaDevices::videoInputs()) {
        if (deviceId.isEmpty() ? c == QMediaDevices::defaultVideoInput() : c.id() == deviceId) {
            chosen = c;
            break;
        }
    }
    if (chosen.isNull() && deviceId.isEmpty() && !QMediaDevices::videoInputs().isEmpty())
        chosen = QMediaDevices::videoInputs().first();
    if (chosen.isNull()) {
        m_error = NoCameraMessage;
        return false;
    }
    d->device = chosen;
    d->camera = std::make_unique<QCamera>(chosen);
    connect(d->camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &text) {
        m_error = CameraOpenFailedMessage + QStringLiteral(": ") + text;
        emit failed(m_error);
    });
    d->session.setCamera(d->camera.get());
    d->camera->start();
    if (d->camera->error() != QCamera::NoError) {
        m_error = CameraOpenFailedMessage + QStringLiteral(": ") + d->camera->errorString();
        qCWarning(lcPlatform).noquote() << "camera" << chosen.description() << "cannot start:" << d->camera->errorString();
        close();
        return false;
    }
    return true;
#else
    (void)deviceId;
    m_error = NoCameraMessage;
    return false;
#endif
}

void Camera::close()
{
#ifdef ZORV_HAVE_MULTIMEDIA
    if (d && d->camera) {
        d->camera->disconnect(this);
        d->camera->stop();
        d->session.setCamera(nullptr);
        d->camera.reset();
        d->device = QCameraDevice();
    }
#endif
    m_last = QImage();
}

bool Camera::isOpen() const
{
#ifdef ZORV_HAVE_MULTIMEDIA
    return d->camera != nullptr;
#else
    return false;
#endif
}

QString Camera::driverName() const
{
#ifdef ZORV_HAVE_MULTIMEDIA
    if (d->camera)
        return d->device.description();
#endif
    return QStringLiteral("No Driver");
}

QList<QSize> Camera::sizes() const
{
    QList<QSize> out;
#ifdef ZORV_HAVE_MULTIMEDIA
    if (d->camera) {
        for (const QCameraFormat &f : d->device.videoFormats())
            if (!out.contains(f.resolution()))
                out << f.resolution();
    }
#endif
    return out;
}

bool Camera::setSize(QSize size)
{
#ifdef ZORV_HAVE_MULTIMEDIA
    if (!d->camera)
        return false;
    for (const QCameraFormat &f : d->device.videoFormats()) {
        if (f.resolution() == size) {
            d->camera->setCameraFormat(f);
            return true;
        }
    }
#else
    (void)size;
#endif
    return false;
}

void Camera::takeFrame(const QImage &frame)
{
    if (frame.isNull())
        return;
    m_last = frame;
    emit frameReady(frame);
}

} // namespace platform
