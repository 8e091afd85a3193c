#pragma once
// The camera as the program's module of it gives it (src/platform/camera, built on Qt Multimedia):
// Camera loads the module the first time a camera is asked for, so that Qt Multimedia and the
// sound and video libraries it brings stay out of the program's start. Plain C++ across the
// module's edge: the module makes a backend through its one exported function, CameraModuleEntry.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

namespace platform {

struct CameraDevice {
    QByteArray id;
    QString description;
};

inline const QString NoCameraMessage = QStringLiteral("ไม่พบกล้องที่เครื่องนี้");
inline const QString CameraOpenFailedMessage = QStringLiteral("เปิดกล้องไม่ได้");

class CameraBackend {
public:
    virtual ~CameraBackend() = default;
    // The cameras of the machine, the default one first.
    virtual QList<CameraDevice> devices() const = 0;
    // Opens the camera with that id (the default one when empty) and starts its live picture;
    // false with the Thai message in `error` when there is none or it cannot start.
    virtual bool open(const QByteArray &deviceId, QString &error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The open camera's description; empty when none is open.
    virtual QString description() const = 0;
    virtual QList<QSize> sizes() const = 0;
    virtual bool setSize(QSize size) = 0;

    // Called on the thread that made the backend: each frame of the live picture, and a failure
    // after opening (Thai message).
    std::function<void(const QImage &)> frameReady;
    std::function<void(const QString &)> failed;
};

// The module's exported function: a new backend, which the caller owns.
using MakeCameraBackend = CameraBackend *(*)();
inline constexpr char CameraModuleEntry[] = "zorvMakeCameraBackend";

} // namespace platform
