#pragma once
// The photo dialog PhotoDialog ("รูป"): the students of the open class in a list beside their
// stored photo, a picture from a file or from the camera in the work area, and a movable crop
// frame of portrait shape whose framed part "เก็บรูป" stores as the current student's photo.
// It works on the class window's own student list and picture rows, so moving in its list moves
// the class window's current student. The record windows open it by a double-click on their
// photo (openFor).

#include "record/Photo.h"

#include <QDialog>
#include <QHash>
#include <QImage>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace classwin {
class ClassWindow;
}
namespace core {
class Prompter;
}
namespace db {
class Dataset;
}
namespace platform {
class Camera;
}

namespace record {

class PhotoDialog : public QDialog {
    Q_OBJECT
public:
    PhotoDialog(classwin::ClassWindow &classWindow, QWidget *parent = nullptr);
    ~PhotoDialog() override;

    // The record window's double-click on its photo: the dialog owned by `owner` for the class's
    // level (photo field "Pic6" on level A, "Pic3" on B and C), shown modally and freed.
    static int openFor(QWidget *owner, classwin::ClassWindow &classWindow);

    QString levelInfix;                       // the level infix, set by the opener
    QString photoField() const;               // shown in the hidden photo-field label
    void setPhotoField(const QString &field);

    QWidget *control(const QString &name) const { return m_controls.value(name); }
    const PhotoFrame &frame() const { return m_frame; }
    QRect frameRect() const;     // the crop frame in work-area coordinates
    QPoint picturePos() const;   // the working picture's top-left in work-area coordinates
    QImage workingPicture() const { return m_picture; }
    QString statusText() const;

    // The folder of the file list (shown ending with a path separator) and its picture files.
    void setFolder(const QString &folder);
    QString folder() const;
    QStringList listedFiles() const;

    // A click on a file of the list: the file becomes the working picture, fitted to the work
    // area's height. An unreadable file leaves the picture empty and tells the user why.
    bool loadPictureFile(const QString &path);
    // Moves the frame or the picture to a position in the work area (what a drag does).
    void moveFrameTo(QPoint topLeft);
    void movePictureTo(QPoint topLeft);
    // "ขยายกรอบ" and "ลดกรอบ".
    void growFrame();
    void shrinkFrame();
    // "เก็บรูป": the framed part as the current student's photo; false when nothing was stored.
    bool storeFramed();
    // "ไม่มีรูป": empties the photo after the question.
    void removeStored();
    // Page "วีดิโอ" (1) or "ภาพ" (0).
    void showPage(int page);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    QVBoxLayout *buildStudentList();
    QVBoxLayout *buildSources();
    QWidget *buildFilePage();
    QWidget *buildCameraPage();
    QVBoxLayout *buildWorkArea();
    QStatusBar *buildStatusBar();
    void buildFrame();
    void layOutPicture();
    void setPicture(const QImage &picture);
    void showStored();
    void sizeColumns();
    void connectCamera();
    void grabFrame(bool withLayout);
    void chooseCamera();
    void chooseSize();
    void setStatus(const QString &text);
    void keep(QWidget *w, const QString &name);

    classwin::ClassWindow &m_class;
    db::Dataset &m_students;
    db::Dataset &m_photo;
    core::Prompter &m_prompter;
    QString m_field;
    PhotoFrame m_frame;
    QImage m_picture;
    QHash<QString, QWidget *> m_controls;
    QScrollArea *m_scroll = nullptr;   // the work area
    QWidget *m_canvas = nullptr;
    QLabel *m_img = nullptr;           // the working picture
    QWidget *m_frameWidget = nullptr;  // the crop frame
    QLabel *m_preview = nullptr;       // the camera's preview
    QLabel *m_stored = nullptr;        // the stored photo
    QLineEdit *m_folder = nullptr;
    QListWidget *m_files = nullptr;
    QTabWidget *m_pages = nullptr;
    QLabel *m_videoMessage = nullptr;
    QToolButton *m_grow = nullptr, *m_shrink = nullptr, *m_store = nullptr, *m_cameraStore = nullptr;
    QToolButton *m_source = nullptr, *m_size = nullptr, *m_live = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_status = nullptr;
    QTimer *m_timer = nullptr;
    platform::Camera *m_camera = nullptr;
    bool m_videoLive = false;
    bool m_shown = false;
    QPoint m_anchor;
};

// Calls `open` on every double-click with the left button on `widget`.
void onDoubleClick(QWidget *widget, std::function<void()> open);

} // namespace record
