// The program's camera module (zorv-camera): the camera through Qt Multimedia, loaded by
// platform::Camera when a camera is first asked for.
#include "platform/CameraBackend.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>

namespace {

using platform::CameraBackend;
using platform::CameraDevice;

// The session and the sink live as long as the object, while a QCamera exists only between open()
// and close(), so a non-null m_camera is what "open" means here. Frames pass from the session to
// the sink and on to frameReady as images; camera errors go to failed.
class MultimediaCamera final : public CameraBackend {
public:
    MultimediaCamera()
    {
        m_session.setVideoSink(&m_sink);
        // The sink lives on the thread that made the backend: frames arrive there.
        QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, &m_sink, [this](const QVideoFrame &frame) {
            // Invalid frames, and those arriving while no callback is set, are dropped before the
            // conversion to an image.
            if (frame.isValid() && frameReady)
                frameReady(frame.toImage());
        });
    }
    // Stops the camera and detaches it from the session while both still exist.
    ~MultimediaCamera() override { close(); }
    MultimediaCamera(const MultimediaCamera &) = delete;
    MultimediaCamera &operator=(const MultimediaCamera &) = delete;

    // The default camera is put first and the rest keep the system's order: inputs A, B, C with B
    // as default give B, A, C.
    QList<CameraDevice> devices() const override
    {
        QList<CameraDevice> out;
        const QCameraDevice def = QMediaDevices::defaultVideoInput();
        for (const QCameraDevice &c : QMediaDevices::videoInputs()) {
            const CameraDevice dev{c.id(), c.description()};
            if (c == def)
                out.prepend(dev);
            else
                out.append(dev);
        }
        return out;
    }

    // An empty id asks for the default camera, or the first input when none matches the default.
    // An id that is not found is not replaced by another camera but fails. The previous camera is
    // closed in either case, so after a failure nothing is open.
    bool open(const QByteArray &deviceId, QString &error) override
    {
        close();
        QCameraDevice chosen;
        const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
        for (const QCameraDevice &c : inputs) {
            if (deviceId.isEmpty() ? c == QMediaDevices::defaultVideoInput() : c.id() == deviceId) {
                chosen = c;
                break;
            }
        }
        if (chosen.isNull() && deviceId.isEmpty() && !inputs.isEmpty())
            chosen = inputs.first();
        if (chosen.isNull()) {
            error = platform::NoCameraMessage;
            return false;
        }
        m_device = chosen;
        m_camera = std::make_unique<QCamera>(chosen);
        // Connected before start(), so that an error raised while starting is not missed.
        QObject::connect(m_camera.get(), &QCamera::errorOccurred, m_camera.get(),
                         [this](QCamera::Error, const QString &text) {
                             if (failed)
                                 failed(platform::CameraOpenFailedMessage + QStringLiteral(": ") + text);
                         });
        m_session.setCamera(m_camera.get());
        m_camera->start();
        // Only an error already known when start() returns ends up here; later ones arrive through
        // failed, so true does not promise that frames will come.
        if (m_camera->error() != QCamera::NoError) {
            error = platform::CameraOpenFailedMessage + QStringLiteral(": ") + m_camera->errorString();
            close();
            return false;
        }
        return true;
    }

    // The signals are cut first, so that stopping can no longer call failed, and the session lets
    // go of the camera before it is destroyed. A repeated call does nothing.
    void close() override
    {
        if (!m_camera)
            return;
        m_camera->disconnect();
        m_camera->stop();
        m_session.setCamera(nullptr);
        m_camera.reset();
        m_device = QCameraDevice();
    }

    bool isOpen() const override { return m_camera != nullptr; }

    QString description() const override { return m_camera ? m_device.description() : QString(); }

    // A resolution offered in several formats is listed once.
    QList<QSize> sizes() const override
    {
        QList<QSize> out;
        if (m_camera)
            for (const QCameraFormat &f : m_device.videoFormats())
                if (!out.contains(f.resolution()))
                    out << f.resolution();
        return out;
    }

    // The size must match exactly, and the first format with it is taken whatever its pixel format
    // or frame rate. Without a match the camera keeps its current format.
    bool setSize(QSize size) override
    {
        if (!m_camera)
            return false;
        for (const QCameraFormat &f : m_device.videoFormats()) {
            if (f.resolution() == size) {
                m_camera->setCameraFormat(f);
                return true;
            }
        }
        return false;
    }

private:
    QCameraDevice m_device;
    std::unique_ptr<QCamera> m_camera;
    QMediaCaptureSession m_session;
    QVideoSink m_sink;
};

} // namespace

// C linkage keeps the symbol name unmangled, so the module's loader can look it up by this name.
// The caller takes ownership of the new object.
extern "C" Q_DECL_EXPORT CameraBackend *zorvMakeCameraBackend() { return new MultimediaCamera; }
