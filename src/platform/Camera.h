#pragma once
// The camera of the photo dialog: lists the cameras of the machine, opens one, delivers its
// live picture frame by frame, grabs the current frame without stopping the live picture, and
// offers the camera's picture sizes. Built on Qt Multimedia, in the program's camera module
// (CameraBackend.h) loaded when a camera is first asked for; without the module (a build without
// Qt Multimedia), or without a camera, open() fails with a Thai message and nothing else happens.

#include "platform/CameraBackend.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

class Camera : public QObject {
    Q_OBJECT
public:
    explicit Camera(QObject *parent = nullptr);
    ~Camera() override;

    // The cameras of the machine, the default one first; empty when there are none.
    static QList<CameraDevice> devices();
    // Whether this program has its camera module (Qt Multimedia) at all.
    static bool available();

    // Opens the camera with that id (the default camera when empty) and starts its live
    // picture; false, with errorText(), when there is no such camera or it cannot start. A
    // camera already open is closed first.
    bool open(const QByteArray &deviceId = {});
    void close();
    bool isOpen() const;
    QString errorText() const { return m_error; }
    // The description of the open camera; "No Driver" when none is open.
    QString driverName() const;

    // Picture sizes the open camera offers ("640 x 480"), and the choice of one.
    QList<QSize> sizes() const;
    bool setSize(QSize size);

    // The current frame of the live picture (a null picture before the first frame).
    QImage grabFrame() const { return m_last; }

signals:
    // Every new frame of the live picture.
    void frameReady(const QImage &frame);
    // The camera stopped with an error after opening (Thai message).
    void failed(const QString &message);

private:
    void takeFrame(const QImage &frame);

    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_error;
    QImage m_last;
};

} // namespace platform
