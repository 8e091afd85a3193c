/*
 * Asks which school year to open and, beside that, offers the program's news, an update and a
 * remote support tool. The constructor builds the pages and the command row, and setRequest() then
 * fills them. The first showing queues the online part, which picks the page and may offer an
 * update; while setWaiting(true) holds, that part is put off until the wait ends. A confirmed year
 * is stored in m_year before the dialog accepts. A started install script sets m_updateAccepted
 * and rejects, which tells this ending from a plain close.
 */
#include "shell/ui/YearDialog.h"
#include "shell/ui/ShellIds.h"
#include "shell/ui/Log.h"
#include "shell/ui/Styles.h"
#include "school/AppContext.h"
#include "shell/ProgramUpdate.h"
#include "shell/YearChoice.h"
#include "core/Feedback.h"
#include "platform/OnlineState.h"
#include "platform/ShellOpen.h"
#include "platform/System.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace shell {

using namespace school;

YearDialog::YearDialog(AppContext &ctx, const YearDialogRequest &request, core::Prompter &prompter, QWidget *owner)
    : QDialog(owner), m_ctx(ctx), m_prompter(prompter), m_request(request)
{
    setObjectName(ids::year::Dialog);
    setWindowTitle(QStringLiteral("Zorv ระเบียนแสดงผลการเรียน : ติดต่อผู้พัฒนาโปรแกรม support@zorv.example"));
    // Set before the dialog is shown, since changing the flags of a visible window hides it.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setFixedSize(842, 583);

    auto *layout = new QVBoxLayout(this);
    m_caption = new QLabel(this);
    m_caption->setObjectName(ids::year::Caption);
    QFont big = m_caption->font();
    big.setPointSize(16);
    big.setBold(true);
    m_caption->setFont(big);
    m_caption->setFrameShape(QFrame::StyledPanel);
    m_caption->setMinimumHeight(48);
    layout->addWidget(m_caption);
    layout->addWidget(buildPages(), 1);
    layout->addLayout(buildCommandRow());
    // Must come last: it writes into the version label and the year box, which buildCommandRow()
    // has only just created.
    setRequest(request);
}

// May be called again with another request. The year box is emptied first, so the years do not
// pile up.
void YearDialog::setRequest(const YearDialogRequest &request)
{
    m_request = request;
    m_caption->setText(request.title);
    m_versionLabel->setText(request.versionLabel);
    m_yearBox->clear();
    m_yearBox->addItems(request.years);
    // Because the box is editable, this text is shown even when it is not among the years in the
    // list.
    m_yearBox->setCurrentText(request.initialText);
}

// Does ahead of time the work that the first showing would otherwise have to do: styling, layout
// and the drawing of the icons.
void YearDialog::makeReady()
{
    ensurePolished();
    layout()->activate();
    // The pixmaps are thrown away. Asking for them is what makes the icons from Styles.cpp draw
    // themselves, which they otherwise do only when first shown.
    for (const QPushButton *b : {m_updateButton, m_supportButton, m_openButton, m_closeButton})
        b->icon().pixmap(b->iconSize());
}

// While waiting, no year can be opened with the button. If the dialog was shown in the meantime,
// showEvent() has left m_onlinePartDue set, and the end of the wait queues the online part; the
// flag is cleared first, so it is queued once. If the wait ends before the showing, showEvent()
// queues it itself.
void YearDialog::setWaiting(bool waiting)
{
    m_waiting = waiting;
    m_openButton->setEnabled(!waiting);
    if (!waiting && m_onlinePartDue) {
        m_onlinePartDue = false;
        QTimer::singleShot(0, this, &YearDialog::showOnlinePart);
    }
}

// The program's news when online, else the offline page.
QStackedWidget *YearDialog::buildPages()
{
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(ids::year::Pages);
    m_pages->setFrameShape(QFrame::StyledPanel);
    m_news = new QLabel(m_pages);
    m_news->setObjectName(ids::year::NewsPage);
    m_news->setAlignment(Qt::AlignCenter);
    m_news->setOpenExternalLinks(true);
    m_news->setWordWrap(true);
    auto *offline = new QLabel(QStringLiteral("ไม่ได้เชื่อมต่ออินเทอร์เน็ต\nเลือกปีการศึกษาแล้วกด \"เปิด\""), m_pages);
    offline->setObjectName(ids::year::OfflinePage);
    offline->setAlignment(Qt::AlignCenter);
    offline->setEnabled(false);
    // The order fixes the page numbers used elsewhere: 0 is the news, 1 the offline page. The
    // offline page is in front until a connection has been found.
    m_pages->addWidget(m_news);
    m_pages->addWidget(offline);
    m_pages->setCurrentIndex(1);
    return m_pages;
}

// The version, the busy bar, "Update Program", remote support, the year and "เปิด", "ปิด".
QHBoxLayout *YearDialog::buildCommandRow()
{
    auto *row = new QHBoxLayout;
    m_versionLabel = new QLabel(this);
    m_versionLabel->setObjectName(ids::year::Version);
    row->addWidget(m_versionLabel);
    m_busy = new QProgressBar(this);
    m_busy->setObjectName(ids::year::Busy);
    // An empty range makes Qt show a bar that moves without measuring progress.
    m_busy->setRange(0, 0);
    m_busy->setFixedWidth(60);
    m_busy->setTextVisible(false);
    m_busy->hide();
    row->addWidget(m_busy);
    m_updateButton = new QPushButton(QStringLiteral("Update Program"), this);
    m_updateButton->setObjectName(ids::year::UpdateProgram);
    // Buttons in a QDialog are otherwise auto-default, and one that has the focus would take the
    // Enter key from the open button.
    m_updateButton->setAutoDefault(false);
    setIcon(m_updateButton, QStringLiteral("update"));
    // Stays disabled until showOnlinePart() has found a connection.
    m_updateButton->setEnabled(false);
    row->addWidget(m_updateButton);
    m_supportButton = new QPushButton(QStringLiteral("ติดต่อระยะไกล"), this);
    m_supportButton->setObjectName(ids::year::RemoteSupport);
    m_supportButton->setAutoDefault(false);
    setIcon(m_supportButton, QStringLiteral("remote"));
    row->addWidget(m_supportButton);
    row->addStretch(1);
    auto *yearLabel = new QLabel(QStringLiteral("ปีการศึกษา"), this);
    yearLabel->setObjectName(ids::year::YearLabel);
    row->addWidget(yearLabel);
    m_yearBox = new QComboBox(this);
    m_yearBox->setObjectName(ids::year::Years);
    m_yearBox->setEditable(true);
    // A year typed by hand and ended with Enter is not added to the list.
    m_yearBox->setInsertPolicy(QComboBox::NoInsert);
    m_yearBox->setMinimumWidth(110);
    row->addWidget(m_yearBox);
    m_openButton = new QPushButton(QStringLiteral("เปิด"), this);
    m_openButton->setObjectName(ids::year::Open);
    m_openButton->setDefault(true);
    setIcon(m_openButton, QStringLiteral("open"));
    row->addWidget(m_openButton);
    m_closeButton = new QPushButton(QStringLiteral("ปิด"), this);
    m_closeButton->setObjectName(ids::year::Close);
    m_closeButton->setAutoDefault(false);
    setIcon(m_closeButton, QStringLiteral("close"));
    row->addWidget(m_closeButton);
    connect(m_openButton, &QPushButton::clicked, this, &YearDialog::acceptYear);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // The update starts when the mouse button is released on the button (no click handler).
    connect(m_updateButton, &QPushButton::pressed, this, [this] { m_busy->show(); });
    // The released signal also comes when the mouse was dragged off the button first. Then
    // underMouse() is false, and only the bar shown by the press is hidden again.
    connect(m_updateButton, &QPushButton::released, this, [this] {
        if (m_updateButton->underMouse())
            startUpdate();
        else
            m_busy->hide();
    });
    connect(m_supportButton, &QPushButton::pressed, this, [this] { m_busy->show(); });
    connect(m_supportButton, &QPushButton::clicked, this, &YearDialog::runSupportTool);
    return row;
}

int YearDialog::page() const
{
    return m_pages->currentIndex();
}

void YearDialog::showEvent(QShowEvent *event)
{
    // Show events come at every showing; m_shown lets only the first one start the online part.
    // The zero timer runs it from the event loop, after this handler has returned.
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // The dialog is on screen before the network is asked anything (and the school's file
        // read, whose particulars the news page's address holds).
        if (m_waiting)
            m_onlinePartDue = true;
        else
            QTimer::singleShot(0, this, &YearDialog::showOnlinePart);
    }
}

void YearDialog::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    if (!m_painted) {
        // Set before the signal is sent, so that a repaint caused by a receiver does not send it a
        // second time.
        m_painted = true;
        emit firstPainted();
    }
}

// Goes back to the offline page first, so that without a connection the early return leaves the
// right page in front.
void YearDialog::showOnlinePart()
{
    m_pages->setCurrentIndex(1);
    if (!platform::isConnectedToInternet()) {
        m_updateButton->setEnabled(false);
        return;
    }
    // The address is made with the version label's text, so setRequest() must have run before.
    const QUrl url = update::newsUrl(m_ctx, m_versionLabel->text());
    // The encoded address is plain ASCII, so fromLatin1() loses nothing. The escaping turns an &
    // between query parts into &amp;, as the href attribute needs.
    m_news->setText(QStringLiteral("<a href=\"%1\">ข่าวสารและประกาศจากผู้พัฒนาโปรแกรม</a>")
                      .arg(QString::fromLatin1(url.toEncoded()).toHtmlEscaped()));
    m_pages->setCurrentIndex(0);
    auto server = update::configuredServer(m_ctx.appPath());
    // The user is asked only if the server offers an update for this version; otherwise the
    // question is skipped.
    if (update::serverOffersUpdate(*server, platform::programVersion())
        && m_prompter.ask(QStringLiteral("โปรแกรมมีการปรับปรุง ต้องการดาวน์โหลดหรือไม่?")))
        startUpdate();
    // Enabled last: during the first run the button is still disabled, so a press handled by
    // processEvents() in startUpdate() cannot begin a second update.
    m_updateButton->setEnabled(true);
}

void YearDialog::acceptYear()
{
    try {
        // An empty result means the year was refused: the user is warned, the focus returns to the
        // year box and the dialog stays open.
        const std::optional<QString> y = confirmYear(m_ctx.database(), m_yearBox->currentText());
        if (!y) {
            m_prompter.warn(invalidYearMessage());
            m_yearBox->setFocus();
            return;
        }
        // The year kept is the one confirmYear() returned, not the text typed. A refusal or a
        // database error leaves m_year as it was.
        m_year = *y;
    } catch (const db::Error &e) {
        core::logCaught(lcShellUi, QStringLiteral("YearDialog::acceptYear"), e);
        m_prompter.warn(e.message());
        return;
    }
    accept();
}

void YearDialog::startUpdate()
{
    m_busy->show();
    auto server = update::configuredServer(m_ctx.appPath());
    try {
        // Lets the busy bar appear before the download takes hold of this thread.
        QApplication::processEvents();
        const update::UpdateOutcome out =
            update::downloadUpdate(*server, m_ctx, platform::programFolder(), platform::programVersion(),
                                   QCoreApplication::applicationPid());
        switch (out.status) {
        case update::UpdateOutcome::NotConnected:
            m_prompter.warn(out.message);
            break;
        // No message here: the bar simply disappears again.
        case update::UpdateOutcome::NothingToDownload:
            break;
        case update::UpdateOutcome::FolderNotWritable:
            m_prompter.warn(out.message);
            break;
        case update::UpdateOutcome::Ready:
            if (m_prompter.ask(QStringLiteral("DownLoad สมบูรณ์ ต้องการ เริ่มปรับรุ่นโปรแกรม"))) {
                if (update::startInstallScript(out.scriptPath)) {
                    // Set before reject(), because that ends the dialog and the caller may read
                    // the flag at once.
                    m_updateAccepted = true;
                    reject();
                } else {
                    m_prompter.warn(QStringLiteral("ไม่สามารถเริ่มปรับรุ่นโปรแกรมได้"));
                }
            }
            break;
        }
    } catch (const platform::RemoteError &e) {
        core::logCaught(lcShellUi, QStringLiteral("YearDialog::startUpdate"), e);
        m_prompter.warn(e.message());
    } catch (const std::runtime_error &e) {
        // A plain runtime_error has only what(), which is read as UTF-8, while RemoteError brings
        // its message as a QString.
        core::logCaught(lcShellUi, QStringLiteral("YearDialog::startUpdate"), e);
        m_prompter.warn(QString::fromStdString(e.what()));
    }
    // Every outcome and both kinds of caught error come through here, so the bar does not stay
    // behind after an update attempt.
    m_busy->hide();
}

// Fetches the tool and starts it. An empty path means there is nothing to start, and the user gets
// no message; errors from the fetch or the start are logged and shown.
void YearDialog::runSupportTool()
{
    auto server = update::configuredServer(m_ctx.appPath());
    try {
        const QString tool = update::fetchRemoteSupportTool(*server, m_ctx.appPath());
        if (!tool.isEmpty())
            platform::startDetached(tool);
    } catch (const platform::RemoteError &e) {
        core::logCaught(lcShellUi, QStringLiteral("YearDialog::runSupportTool"), e);
        m_prompter.warn(e.message());
    } catch (const std::runtime_error &e) {
        core::logCaught(lcShellUi, QStringLiteral("YearDialog::runSupportTool"), e);
        m_prompter.warn(QString::fromStdString(e.what()));
    }
}

} // namespace shell
