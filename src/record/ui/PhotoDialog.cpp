/*
 * Builds the photo dialog and carries a picture from a file or the camera to the current student's
 * photo column. Both sources end in setPicture, which keeps the image at working size;
 * layOutPicture then places picture and crop frame on a common canvas, where dragging shifts
 * either one. storeFramed turns the two positions into a crop rectangle and writes it to the
 * picture dataset, and showStored reads the result back. The camera is opened by a timer once its
 * page is showing, and m_videoLive tells the rest whether frames can be taken. Both datasets
 * belong to the class window, so closing cancels a pending photo edit.
 */
#include "record/ui/PhotoDialog.h"
#include "record/ui/Log.h"
#include "record/ui/PhotoDialogIds.h"

#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "core/UserError.h"
#include "db/Database.h"
#include "db/Dataset.h"
#include "platform/Camera.h"
#include "ui/DataGrid.h"
#include "ui/ScreenFit.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace record {

namespace photoids = photodialog;

namespace {

const QColor Lime(0, 255, 0);

// The crop frame: grey border and bottom bar around the lime crop area; only its window region shows.
class FrameWidget : public QWidget {
public:
    // Keeps a reference to the dialog's PhotoFrame, not a copy, so after a grow or shrink the next
    // paint uses the new sizes without being told about them.
    FrameWidget(const PhotoFrame &frame, QWidget *parent) : QWidget(parent), m_frame(frame) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        p.fillRect(QRect(m_frame.cropOffset(), m_frame.cropSize()), Lime);
    }

private:
    const PhotoFrame &m_frame;
};

// Event filter that turns a left double-click into a call of the stored function. Returning true
// ends the event there, so the watched widget doesn't handle the double-click itself; other events
// pass through untouched.
class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(std::function<void()> open, QObject *parent) : QObject(parent), m_open(std::move(open)) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_open();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_open;
};

// Makes a text-only button without a parent. The caller has to put it into a layout of the dialog,
// which then gives it its owner.
QToolButton *toolButton(const QString &text, const QString &hint = {})
{
    auto *b = new QToolButton;
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumSize(64, 28);
    return b;
}

} // namespace

// The filter is a child of the widget and dies with it, so callers have nothing to release. Qt
// runs the latest installed filter first and this one swallows the double-click, so a second call
// on the same widget replaces the first action instead of adding to it.
void onDoubleClick(QWidget *widget, std::function<void()> open)
{
    widget->installEventFilter(new DoubleClickFilter(std::move(open), widget));
}

// ---------------------------------------------------------------- construction

PhotoDialog::PhotoDialog(classwin::ClassWindow &classWindow, QWidget *parent)
    : QDialog(parent),
      m_class(classWindow),
      m_students(classWindow.students()),
      m_photo(*classWindow.dataset(QStringLiteral("TableSubPicture"))),
      m_prompter(classWindow.prompter())
{
    setObjectName(photoids::WindowName);
    setWindowTitle(QStringLiteral("รูป"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                   | Qt::WindowTitleHint);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(13);
    setFont(f);
    ::ui::resizeToScreen(this, QSize(1310, 652));
    setMinimumSize(539, 399);
    // The column name must be known before buildSources, which fills the hidden field label from
    // it.
    m_field = classWindow.level().photoColumn();
    levelInfix = classWindow.level().infix();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(4, 4, 4, 4);
    outer->addLayout(body, 1);
    body->addLayout(buildStudentList(), 0);
    body->addLayout(buildSources(), 0);
    body->addLayout(buildWorkArea(), 1);
    outer->addWidget(buildStatusBar());

    // Single shot of 250 ms between opening the camera page and opening the device. showPage stops
    // it when the user leaves the page, so passing briefly over the tab doesn't start the camera.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(250);
    connect(m_timer, &QTimer::timeout, this, &PhotoDialog::connectCamera);
    for (auto signal : {&db::Dataset::currentChanged, &db::Dataset::rowChanged})
        connect(&m_photo, signal, this, [this] { showStored(); });
    connect(&m_photo, &db::Dataset::reset, this, [this] { showStored(); });

    // These three calls need the widgets made above: the folder box and file list, the frame with
    // its camera button, and the stored-photo label. Browsing starts in the process's current
    // directory.
    setFolder(QDir::currentPath());
    buildFrame();
    showStored();
}

// Left: the navigator, the two-row headings and the student list.
QVBoxLayout *PhotoDialog::buildStudentList()
{
    auto *left = new QVBoxLayout;
    auto *nav = new QHBoxLayout;
    nav->setSpacing(1);
    // One row per navigator button: the suffix of its object name, its caption and the dataset
    // method it calls. The click handler copies the method pointer, because this array is gone
    // once the function returns.
    const struct { const char *name; const char *text; void (db::Dataset::*move)(); } moves[] = {
        {"First", "|◀", &db::Dataset::first}, {"Prior", "◀", &db::Dataset::prior},
        {"Next", "▶", &db::Dataset::next},    {"Last", "▶|", &db::Dataset::last}};
    for (const auto &m : moves) {
        auto *b = new QToolButton;
        b->setText(QString::fromUtf8(m.text));
        keep(b, photoids::StudentNavigator + QLatin1String(m.name));
        connect(b, &QToolButton::clicked, this, [this, move = m.move] {
            // A move can throw. The exception is caught here and shown as a warning, since it must
            // not travel out of a slot into Qt's event loop.
            try {
                if (m_students.isOpen())
                    (m_students.*move)();
            } catch (const std::exception &e) {
                core::logCaught(lcRecordUi, QStringLiteral("PhotoDialog::PhotoDialog"), e);
                m_prompter.warn(QString::fromStdString(e.what()));
            }
        });
        nav->addWidget(b);
    }
    nav->addStretch();
    left->addLayout(nav);
    // These labels stand in for the grid's own header, which is hidden below, because one heading
    // spans two columns: the name covers both rows, while the numbers heading sits above the
    // student and ID card headings. sizeColumns later takes the column widths from them, so their
    // minimum widths also set the narrowest columns.
    auto *heads = new QGridLayout;
    heads->setSpacing(0);
    const QString headStyle = QStringLiteral("border: 1px solid gray; background: palette(button);");
    auto head = [&](const QString &text, int row, int col, int rowSpan, int colSpan, const QString &name) {
        auto *l = new QLabel(text);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(headStyle);
        keep(l, name);
        heads->addWidget(l, row, col, rowSpan, colSpan);
        return l;
    };
    head(QStringLiteral("ชื่อ-นามสกุล"), 0, 0, 2, 1, photoids::NameHeading)->setMinimumWidth(190);
    head(QStringLiteral("เลขประจำตัว"), 0, 1, 1, 2, photoids::NumbersHeading);
    head(QStringLiteral("นักเรียน"), 1, 1, 1, 1, photoids::StudentNumberHeading)->setMinimumWidth(70);
    head(QStringLiteral("ประชาชน"), 1, 2, 1, 1, photoids::IdCardHeading)->setMinimumWidth(110);
    left->addLayout(heads);
    auto *grid = new ui::DataGrid;
    keep(grid, photoids::StudentList);
    grid->setDataset(&m_students);
    grid->setColumns({{QStringLiteral("CalName"), {}, true}, {QStringLiteral("LICENSE"), {}, true},
                      {QStringLiteral("IDCODE"), {}, true}});
    grid->setReadOnly(true);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(grid, &ui::DataGrid::errorOccurred, this, [this](const QString &m) { m_prompter.warn(m); });
    left->addWidget(grid, 1);
    return left;
}

// Middle: the stored photo above the two picture sources, a folder's files and the camera.
QVBoxLayout *PhotoDialog::buildSources()
{
    auto *middle = new QVBoxLayout;
    auto *panel3 = new QLabel(QStringLiteral("ไม่มีรูป"));
    keep(panel3, photoids::StoredPhotoFrame);
    panel3->setFixedSize(150, 200);
    panel3->setAlignment(Qt::AlignCenter);
    panel3->setStyleSheet(QStringLiteral("border: 1px solid gray;"));
    // Child of the bordered label and exactly covering it. While showStored hides this one, the
    // "ไม่มีรูป" text behind it is what the user sees.
    m_stored = new QLabel(panel3);
    keep(m_stored, photoids::StoredPhoto);
    m_stored->setGeometry(0, 0, 150, 200);
    m_stored->setScaledContents(true);
    middle->addWidget(panel3, 0, Qt::AlignHCenter);
    auto *label = new QLabel(m_field, this);
    keep(label, photoids::PhotoFieldLabel);
    label->hide();

    m_pages = new QTabWidget;
    keep(m_pages, photoids::SourcePages);
    m_pages->addTab(buildFilePage(), QStringLiteral("ภาพ"));
    m_pages->addTab(buildCameraPage(), QStringLiteral("วีดิโอ"));
    m_pages->setFixedWidth(220);
    middle->addWidget(m_pages, 1);
    // Connected only after both tabs are in place. Adding the first tab already emits
    // currentChanged, and showPage would then use the timer, preview and picture label before they
    // exist.
    connect(m_pages, &QTabWidget::currentChanged, this, &PhotoDialog::showPage);
    return middle;
}

QWidget *PhotoDialog::buildFilePage()
{
    auto *files = new QWidget;
    auto *fl = new QVBoxLayout(files);
    auto *folderLine = new QHBoxLayout;
    m_folder = new QLineEdit;
    keep(m_folder, photoids::FolderBox);
    m_folder->setReadOnly(true);
    // The icon theme may lack this icon, in which case the button gets the text "..." so that it
    // isn't blank.
    auto *folderButton = new QPushButton(QIcon::fromTheme(QStringLiteral("folder-open")), QString());
    keep(folderButton, photoids::FolderButton);
    if (folderButton->icon().isNull())
        folderButton->setText(QStringLiteral("..."));
    folderLine->addWidget(m_folder, 1);
    folderLine->addWidget(folderButton);
    fl->addLayout(folderLine);
    m_files = new QListWidget;
    keep(m_files, photoids::FileList);
    m_files->setStyleSheet(QStringLiteral("background: #FFFFE1;"));
    fl->addWidget(m_files, 1);
    connect(folderButton, &QPushButton::clicked, this, [this] {
        const QString dir = QFileDialog::getExistingDirectory(this, QString(), folder());
        if (!dir.isEmpty())
            setFolder(dir);
    });
    // The list holds bare file names, so the full path is put together from the folder shown at
    // the time of the click.
    connect(m_files, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        loadPictureFile(QDir(folder()).filePath(item->text()));
    });
    return files;
}

QWidget *PhotoDialog::buildCameraPage()
{
    auto *video = new QWidget;
    auto *vl = new QVBoxLayout(video);
    m_source = toolButton(QStringLiteral("ภาพจาก"));
    keep(m_source, photoids::CameraSourceButton);
    m_size = toolButton(QStringLiteral("ขนาด"));
    keep(m_size, photoids::CameraSizeButton);
    m_live = toolButton(QStringLiteral("ภาพจริง"));
    keep(m_live, photoids::LiveButton);
    m_live->setCheckable(true);
    // Disabled until connectCamera has opened a device. chooseCamera and chooseSize use m_camera
    // without checking it and rely on this.
    for (QToolButton *b : {m_source, m_size, m_live}) {
        b->setEnabled(false);
        vl->addWidget(b);
    }
    m_videoMessage = new QLabel;
    keep(m_videoMessage, photoids::VideoMessage);
    m_videoMessage->setWordWrap(true);
    vl->addWidget(m_videoMessage);
    vl->addStretch();
    connect(m_source, &QToolButton::clicked, this, &PhotoDialog::chooseCamera);
    connect(m_size, &QToolButton::clicked, this, &PhotoDialog::chooseSize);
    return video;
}

// Right: the frame's tools above the work area with the picture, the camera's preview and the
// crop frame.
QVBoxLayout *PhotoDialog::buildWorkArea()
{
    auto *right = new QVBoxLayout;
    auto *tools = new QHBoxLayout;
    m_grow = toolButton(QStringLiteral("+"), QStringLiteral("ขยายกรอบ"));
    keep(m_grow, photoids::GrowFrameButton);
    m_shrink = toolButton(QStringLiteral("−"), QStringLiteral("ลดกรอบ"));
    keep(m_shrink, photoids::ShrinkFrameButton);
    m_store = toolButton(QStringLiteral("เก็บรูป"));
    keep(m_store, photoids::StoreButton);
    auto *remove = toolButton(QStringLiteral("ไม่มีรูป"));
    keep(remove, photoids::RemoveButton);
    auto *close = toolButton(QStringLiteral("ปิด"));
    keep(close, photoids::CloseButton);
    for (QToolButton *b : {m_grow, m_shrink, m_store, remove})
        tools->addWidget(b);
    tools->addStretch();
    tools->addWidget(close);
    right->addLayout(tools);
    m_scroll = new QScrollArea;
    keep(m_scroll, photoids::WorkArea);
    // The canvas keeps the size layOutPicture gives it; with a resizable widget the scroll area
    // would set that size itself.
    m_scroll->setWidgetResizable(false);
    m_canvas = new QWidget;
    m_canvas->resize(100, 100);
    m_scroll->setWidget(m_canvas);
    m_img = new QLabel(m_canvas);
    keep(m_img, photoids::Picture);
    // The dialog filters the mouse events of the picture, and of the crop frame below, to make
    // both draggable; see eventFilter.
    m_img->installEventFilter(this);
    m_preview = new QLabel(m_canvas);
    keep(m_preview, photoids::CameraPreview);
    // Frames from the camera are scaled to the label, so the preview stays as large as the working
    // picture that grabFrame measured it by, whatever size the frames arrive in.
    m_preview->setScaledContents(true);
    m_preview->hide();
    m_frameWidget = new FrameWidget(m_frame, m_canvas);
    keep(m_frameWidget, photoids::CropFrame);
    m_frameWidget->installEventFilter(this);
    // Child of the crop frame, so it travels with the frame during a drag. It is also clipped by
    // the frame's mask, which is why buildFrame positions it again after each size change.
    m_cameraStore = new QToolButton(m_frameWidget);
    keep(m_cameraStore, photoids::CameraStoreButton);
    m_cameraStore->setIcon(QIcon::fromTheme(QStringLiteral("camera-photo")));
    m_cameraStore->setToolTip(QStringLiteral("เก็บรูป"));
    if (m_cameraStore->icon().isNull())
        m_cameraStore->setText(QStringLiteral("●"));
    right->addWidget(m_scroll, 1);

    connect(m_grow, &QToolButton::clicked, this, &PhotoDialog::growFrame);
    connect(m_shrink, &QToolButton::clicked, this, &PhotoDialog::shrinkFrame);
    connect(m_store, &QToolButton::clicked, this, [this] { storeFramed(); });
    connect(m_cameraStore, &QToolButton::clicked, this, [this] { storeFramed(); });
    connect(remove, &QToolButton::clicked, this, &PhotoDialog::removeStored);
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
    return right;
}

// The status bar: progress (panel 0) and text (panel 1).
QStatusBar *PhotoDialog::buildStatusBar()
{
    auto *status = new QStatusBar;
    keep(status, photoids::StatusBar);
    m_progress = new QProgressBar;
    m_progress->setFixedWidth(188);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_status = new QLabel;
    m_status->setMinimumWidth(200);
    status->addWidget(m_progress);
    status->addWidget(m_status, 1);
    return status;
}

PhotoDialog::~PhotoDialog() = default;

// The dialog lives on the stack and is destroyed when exec returns, so the result is the dialog's
// result code and no pointer to it may be kept.
int PhotoDialog::openFor(QWidget *owner, classwin::ClassWindow &classWindow)
{
    PhotoDialog dialog(classWindow, owner);
    dialog.levelInfix = classWindow.level().infix();
    dialog.setPhotoField(classWindow.level().photoColumn());
    return dialog.exec();
}

// Registers a widget under its object name for control(). The table doesn't own the widget, and a
// second widget with the same name would replace the first, so names must be unique within the
// dialog.
void PhotoDialog::keep(QWidget *w, const QString &name)
{
    w->setObjectName(name);
    m_controls.insert(name, w);
}

QString PhotoDialog::photoField() const
{
    return m_field;
}

// A different column means a different stored picture, so the label and the photo shown are both
// refreshed.
void PhotoDialog::setPhotoField(const QString &field)
{
    m_field = field;
    if (auto *l = qobject_cast<QLabel *>(control(photoids::PhotoFieldLabel)))
        l->setText(field);
    showStored();
}

QRect PhotoDialog::frameRect() const
{
    return m_frameWidget->geometry();
}

QPoint PhotoDialog::picturePos() const
{
    return m_img->pos();
}

QString PhotoDialog::statusText() const
{
    return m_status->text();
}

void PhotoDialog::setStatus(const QString &text)
{
    m_status->setText(text);
}

// ---------------------------------------------------------------- show and size

void PhotoDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window also gets show events later, for example when restored after being minimised. The
    // flag keeps those from moving the picture and the frame back to their starting places. The
    // layout waits for the first show because the viewport has no dependable size before that.
    if (m_shown)
        return;
    m_shown = true;
    m_pages->setCurrentIndex(0);
    buildFrame();
    layOutPicture();
    sizeColumns();
}

// Qt holds back the resize event of a hidden widget until it is shown, so the resize in the
// constructor doesn't get here before the student list exists.
void PhotoDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    sizeColumns();
}

// Makes each grid column follow the label above it, one pixel narrower and at least 10 wide: a
// heading of 190 gives a column of 189. The order of the names must match the order of the grid's
// columns. The numbers heading is absent because it spans two of them.
void PhotoDialog::sizeColumns()
{
    auto *grid = static_cast<ui::DataGrid *>(control(photoids::StudentList));
    const QLatin1String heads[] = {photoids::NameHeading, photoids::StudentNumberHeading, photoids::IdCardHeading};
    for (int i = 0; i < 3; ++i)
        grid->setColumnWidth(i, std::max(10, control(heads[i])->width() - 1));
}

// With a closed dataset, no current row, an unknown column or bytes that don't decode, the pixmap
// stays null and the label is hidden. It runs on the picture dataset's change signals as well as
// after storing, removing and changing the column.
void PhotoDialog::showStored()
{
    QPixmap pixmap;
    if (m_photo.isOpen() && m_photo.row() >= 0) {
        const db::Field f = m_photo.findField(m_field);
        if (f.isValid())
            pixmap.loadFromData(f.asBytes());
    }
    m_stored->setPixmap(pixmap);
    m_stored->setVisible(!pixmap.isNull());
}

// ---------------------------------------------------------------- frame and picture

void PhotoDialog::buildFrame()
{
    m_frameWidget->hide();
    const QSize size = m_frame.outerSize();
    m_frameWidget->setGeometry(recentred(m_frameWidget->geometry(), size));
    m_frameWidget->setMask(m_frame.region(size));
    // Centres the 22 pixel button horizontally and sets it in the bottom bar. With a border of 8,
    // a bottom bar of 30 and an outer size of 200 x 300, q is 2 and yb is 34, so the button lands
    // at x 89, y 271.
    const int q = m_frame.border / 4;
    const int yb = m_frame.bottomBar + 2 * q;
    m_cameraStore->setGeometry(size.width() / 2 - 11, size.height() - yb + 5, 22, 22);
    m_frameWidget->show();
    m_frameWidget->raise();
}

// The button goes grey on the first click that PhotoFrame refuses, not on reaching the last size.
// Each click here enables shrinking again, and shrinkFrame does the same the other way round.
void PhotoDialog::growFrame()
{
    if (m_frame.grow())
        buildFrame();
    else
        m_grow->setEnabled(false);
    m_shrink->setEnabled(true);
}

void PhotoDialog::shrinkFrame()
{
    if (m_frame.shrink())
        buildFrame();
    else
        m_shrink->setEnabled(false);
    m_grow->setEnabled(true);
}

// Every change of the working picture goes through here, so image, label size and store button
// stay in step. The label takes exactly the picture's size, which lets storeFramed use label
// positions as picture pixels.
void PhotoDialog::setPicture(const QImage &picture)
{
    m_picture = picture;
    m_img->setPixmap(QPixmap::fromImage(picture));
    m_img->resize(picture.isNull() ? QSize(0, 0) : picture.size());
    // Nothing to store without a picture: a blank frame would replace the stored photo.
    m_store->setEnabled(!picture.isNull());
}

void PhotoDialog::layOutPicture()
{
    // The canvas is at least as large as the viewport and is resized first, because the scroll
    // bars take their ranges from it. Each bar is then set to its middle: a range of 0 to 400
    // gives 200. The status text is cleared as the last step, which ends the "Loading" message.
    const QSize client = m_scroll->viewport()->size();
    const PhotoLayout l = layOut(m_img->size(), client, m_frameWidget->size());
    m_canvas->resize(l.canvas.expandedTo(client));
    m_img->move(l.picture);
    m_frameWidget->move(l.frame);
    for (QScrollBar *bar : {m_scroll->horizontalScrollBar(), m_scroll->verticalScrollBar()})
        bar->setValue((bar->maximum() + bar->minimum()) / 2);
    setStatus(QString());
}

bool PhotoDialog::loadPictureFile(const QString &path)
{
    setStatus(QStringLiteral("Loading ") + QFileInfo(path).fileName());
    m_progress->setValue(0);
    QImage picture;
    try {
        // A file that can't be read drops the previous picture too, so the store button is
        // disabled and the old image can't be stored by mistake for the file just clicked.
        picture = readPictureFile(path);
    } catch (const core::UserError &e) {
        core::logCaught(lcRecordUi, QStringLiteral("PhotoDialog::loadPictureFile"), e);
        setPicture(QImage());
        setStatus(QString());
        m_prompter.warn(e.message());
        return false;
    }
    setPicture(fitPicture(picture, m_scroll->height()));
    layOutPicture();
    return true;
}

void PhotoDialog::moveFrameTo(QPoint topLeft)
{
    m_frameWidget->move(topLeft);
}

void PhotoDialog::movePictureTo(QPoint topLeft)
{
    m_img->move(topLeft);
}

bool PhotoDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Drags the frame or the picture. The press point is remembered in the widget's own
    // coordinates, and each move shifts the widget by the distance from it. With the anchor at
    // (10,10) and the widget at (100,50), a mouse at (15,12) moves it to (105,52), after which the
    // mouse is over the anchor again. Only the left button alone drags. Other event types,
    // painting among them, go on to the base class.
    if (watched == m_frameWidget || watched == m_img) {
        auto *w = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(event);
            if (watched == m_img || e->button() == Qt::LeftButton)
                m_anchor = e->position().toPoint();
            return true;
        }
        case QEvent::MouseMove: {
            auto *e = static_cast<QMouseEvent *>(event);
            if (e->buttons() == Qt::LeftButton)
                w->move(w->pos() + e->position().toPoint() - m_anchor);
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (watched == m_frameWidget)
                m_frameWidget->update();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- store and remove

bool PhotoDialog::storeFramed()
{
    // Both store buttons are off while the work runs, and the lines after the catch blocks restore
    // them on success and on failure alike.
    m_store->setEnabled(false);
    m_cameraStore->setEnabled(false);
    setStatus(QStringLiteral("Wait. "));
    bool stored = false;
    try {
        // With a live camera the photo is taken at this moment, not from an earlier grab. Passing
        // false leaves the layout alone, so the crop matches what the user has framed.
        if (m_videoLive && m_preview->isVisible())
            grabFrame(false);
        // Thrown to the handler just below, which shows the message and leaves the result false.
        if (m_picture.isNull())
            throw core::UserError(QStringLiteral("ยังไม่มีรูปให้เก็บ"));
        // Top-left of the crop area in picture pixels. With the frame at (100,50), a crop offset
        // of (8,8) and the picture at (40,20) it is (68,38). It turns negative when the crop area
        // reaches beyond the picture's left or top edge.
        const QPoint origin = m_frameWidget->pos() + m_frame.cropOffset() - m_img->pos();
        storePhoto(m_photo, m_field, encodePhoto(cropPicture(m_picture, origin, m_frame.cropSize())));
        stored = true;
    } catch (const core::UserError &e) {
        core::logCaught(lcRecordUi, QStringLiteral("PhotoDialog::storeFramed"), e);
        m_prompter.warn(e.message());
    } catch (const std::exception &e) {
        core::logCaught(lcRecordUi, QStringLiteral("PhotoDialog::storeFramed"), e);
        m_prompter.warn(QStringLiteral("เก็บรูปไม่สำเร็จ: ") + QString::fromStdString(e.what()));
    }
    showStored();
    setStatus(QString());
    m_store->setEnabled(!m_picture.isNull());
    m_cameraStore->setEnabled(true);
    return stored;
}

void PhotoDialog::removeStored()
{
    if (!m_prompter.ask(RemovePhotoQuestion))
        return;
    try {
        removePhoto(m_photo, m_field);
    } catch (const std::exception &e) {
        core::logCaught(lcRecordUi, QStringLiteral("PhotoDialog::removeStored"), e);
        m_prompter.warn(QStringLiteral("ลบรูปไม่สำเร็จ: ") + QString::fromStdString(e.what()));
    }
    // Read again even after a failure, so the dialog shows what the dataset now holds.
    showStored();
}

// ---------------------------------------------------------------- folder

void PhotoDialog::setFolder(const QString &dir)
{
    m_folder->setText(withSeparator(dir));
    m_files->clear();
    m_files->addItems(pictureFiles(dir));
}

// Undoes the native separators of the displayed text, so that QDir gets the form it works with.
QString PhotoDialog::folder() const
{
    return QDir::fromNativeSeparators(m_folder->text());
}

QStringList PhotoDialog::listedFiles() const
{
    QStringList out;
    for (int i = 0; i < m_files->count(); ++i)
        out << m_files->item(i)->text();
    return out;
}

// ---------------------------------------------------------------- camera

void PhotoDialog::showPage(int page)
{
    // Lets code and tab clicks share one path: a call for the other page only switches the tab,
    // and the signal brings it back with the indexes equal.
    if (m_pages->currentIndex() != page) {
        m_pages->setCurrentIndex(page); // comes back here through currentChanged
        return;
    }
    if (page == 1) {
        m_timer->stop();
        m_timer->start();
        // On the first visit the camera isn't live yet, so the preview stays hidden and grabFrame
        // does nothing; connectCamera makes up for both when the timer fires.
        m_preview->setVisible(m_videoLive);
        m_img->hide();
        grabFrame(true);
    } else {
        m_timer->stop();
        // Must come before the preview is hidden, because grabFrame gives up on an invisible
        // preview. The last camera frame thus becomes the working picture and can still be cropped
        // on the file page.
        grabFrame(true);
        m_preview->hide();
        m_img->show();
    }
}

void PhotoDialog::connectCamera()
{
    m_timer->stop();
    // An open camera is kept when the user changes pages. After a failed open the flag stays
    // false, so the next visit to the page tries again.
    if (m_videoLive)
        return;
    m_progress->setValue(0);
    setStatus(QStringLiteral("Connect..."));
    // Created on first use and kept as a child of the dialog, so its signals are connected just
    // once, however often opening is retried.
    if (!m_camera) {
        m_camera = new platform::Camera(this);
        connect(m_camera, &platform::Camera::frameReady, this, [this](const QImage &frame) {
            if (m_preview->isVisible())
                m_preview->setPixmap(QPixmap::fromImage(frame));
        });
        connect(m_camera, &platform::Camera::failed, this, [this](const QString &message) {
            m_videoMessage->setText(message);
            setStatus(QStringLiteral("Video Error."));
        });
    }
    if (!m_camera->open()) {
        m_preview->hide();
        for (QToolButton *b : {m_source, m_size, m_live})
            b->setEnabled(false);
        m_videoMessage->setText(m_camera->errorText());
        setStatus(QStringLiteral("Video Error."));
        m_videoLive = false;
        return;
    }
    m_videoLive = true;
    m_videoMessage->setText(m_camera->driverName());
    // Choosing a source is offered only with more than one device, and choosing a size only if the
    // driver lists some.
    m_source->setEnabled(platform::Camera::devices().size() > 1);
    m_size->setEnabled(!m_camera->sizes().isEmpty());
    m_live->setEnabled(true);
    m_live->setChecked(false);
    // The preview has to be visible for grabFrame to work, but its size is known only from the
    // first frame. It is therefore shown at one pixel, and grabFrame gives it the picture's size.
    m_preview->resize(1, 1);
    m_preview->show();
    grabFrame(true);
    setStatus(QString());
}

// Turns the camera's current frame into the working picture. With layout, picture and frame are
// placed afresh and the preview follows the picture; without it, the picture takes the preview's
// position and the crop frame stays where the user put it. Without a live camera, a visible
// preview or a frame, the old picture remains.
void PhotoDialog::grabFrame(bool withLayout)
{
    if (!m_videoLive || !m_camera || !m_preview->isVisible())
        return;
    const QImage frame = m_camera->grabFrame();
    if (frame.isNull())
        return;
    setPicture(frame.convertToFormat(QImage::Format_RGB888));
    if (withLayout) {
        layOutPicture();
        m_preview->move(m_img->pos());
    } else {
        m_img->move(m_preview->pos());
    }
    m_preview->resize(m_img->size());
    // The frame must lie above picture and preview, both to be seen and to receive the mouse.
    m_frameWidget->raise();
}

void PhotoDialog::chooseCamera()
{
    const QList<platform::CameraDevice> devices = platform::Camera::devices();
    QStringList names;
    for (const auto &d : devices)
        names << d.description;
    bool ok = false;
    const QString name = QInputDialog::getItem(this, QStringLiteral("ภาพจาก"), QString(), names, 0, false, &ok);
    if (!ok)
        return;
    // Maps the chosen text back to a device by its position, so names must keep the order of
    // devices.
    const int i = names.indexOf(name);
    if (i >= 0 && !m_camera->open(devices[i].id)) {
        m_videoLive = false;
        m_preview->hide();
        m_videoMessage->setText(m_camera->errorText());
        setStatus(QStringLiteral("Video Error."));
        return;
    }
    grabFrame(true);
}

// The entries read like "640 x 480" and are matched back to the size list by index. A new frame is
// grabbed even after a cancel, which lays the picture out again.
void PhotoDialog::chooseSize()
{
    QStringList names;
    const QList<QSize> sizes = m_camera->sizes();
    for (const QSize &s : sizes)
        names << QStringLiteral("%1 x %2").arg(s.width()).arg(s.height());
    bool ok = false;
    const QString name = QInputDialog::getItem(this, QStringLiteral("ขนาด"), QString(), names, 0, false, &ok);
    if (ok && names.indexOf(name) >= 0)
        m_camera->setSize(sizes[names.indexOf(name)]);
    grabFrame(true);
}

// Accepting, rejecting and closing the window all end here. The timer is stopped so that the
// camera isn't opened for a closing dialog, and an unfinished edit is cancelled because the class
// window goes on using the same dataset.
void PhotoDialog::done(int result)
{
    m_timer->stop();
    if (m_photo.isEditing())
        m_photo.cancel();
    QDialog::done(result);
}

} // namespace record
