#include "shell/ui/YearDlg.h"
#include "shell/ui/Styles.h"
#include "shell/AppContext.h"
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

TYearDlg::TYearDlg(AppContext &ctx, const YearDialogRequest &request, core::Prompter &prompter, QWidget *owner)
    : QDialog(owner), m_ctx(ctx), m_prompter(prompter), m_request(request)
{
    setObjectName(QStringLiteral("YearDlg"));
    setWindowTitle(QStringLiteral("Zorv ระเบียนแสดงผลการเรียน : ติดต่อผู้พัฒนาโปรแกรม support@zorv.example"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setFixedSize(842, 583);

    auto *layout = new QVBoxLayout(this);
    Panel6 = new QLabel(request.title, this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    QFont big = Panel6->font();
    big.setPointSize(16);
    big.setBold(true);
    Panel6->setFont(big);
    Panel6->setFrameShape(QFrame::StyledPanel);
    Panel6->setMinimumHeight(48);
    layout->addWidget(Panel6);

    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setFrameShape(QFrame::StyledPanel);
    News = new QLabel(PageControl1);
    News->setObjectName(QStringLiteral("TabSheet1"));
    News->setAlignment(Qt::AlignCenter);
    News->setOpenExternalLinks(true);
    News->setWordWrap(true);
    auto *offline = new QLabel(QStringLiteral("ไม่ได้เชื่อมต่ออินเทอร์เน็ต\nเลือกปีการศึกษาแล้วกด \"เปิด\""), PageControl1);
    offline->setObjectName(QStringLiteral("TabSheet2"));
    offline->setAlignment(Qt::AlignCenter);
    offline->setEnabled(false);
    PageControl1->addWidget(News);
    PageControl1->addWidget(offline);
    PageControl1->setCurrentIndex(1);
    layout->addWidget(PageControl1, 1);

    auto *row = new QHBoxLayout;
    Label2 = new QLabel(request.versionLabel, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    row->addWidget(Label2);
    AI = new QProgressBar(this);
    AI->setObjectName(QStringLiteral("AI"));
    AI->setRange(0, 0);
    AI->setFixedWidth(60);
    AI->setTextVisible(false);
    AI->hide();
    row->addWidget(AI);
    Button1 = new QPushButton(QStringLiteral("Update Program"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    setIcon(Button1, QStringLiteral("update"));
    Button1->setEnabled(false);
    row->addWidget(Button1);
    Button2 = new QPushButton(QStringLiteral("ติดต่อระยะไกล"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    setIcon(Button2, QStringLiteral("remote"));
    row->addWidget(Button2);
    row->addStretch(1);
    auto *label1 = new QLabel(QStringLiteral("ปีการศึกษา"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    row->addWidget(label1);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMinimumWidth(110);
    ComboBox1->addItems(request.years);
    ComboBox1->setCurrentText(request.initialText);
    row->addWidget(ComboBox1);
    OKBtn = new QPushButton(QStringLiteral("เปิด"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    setIcon(OKBtn, QStringLiteral("open"));
    row->addWidget(OKBtn);
    CancelBtn = new QPushButton(QStringLiteral("ปิด"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    setIcon(CancelBtn, QStringLiteral("close"));
    row->addWidget(CancelBtn);
    layout->addLayout(row);

    connect(OKBtn, &QPushButton::clicked, this, &TYearDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The update starts when the mouse button is released on the button (no click handler).
    connect(Button1, &QPushButton::pressed, this, [this] { AI->show(); });
    connect(Button1, &QPushButton::released, this, [this] {
        if (Button1->underMouse())
            UpdateStart();
        else
            AI->hide();
    });
    connect(Button2, &QPushButton::pressed, this, [this] { AI->show(); });
    connect(Button2, &QPushButton::clicked, this, &TYearDlg::Button2Click);
}

int TYearDlg::page() const
{
    return PageControl1->currentIndex();
}

void TYearDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // The dialog is on screen before the network is asked anything.
        QTimer::singleShot(0, this, &TYearDlg::FormShow);
    }
}

void TYearDlg::FormShow()
{
    PageControl1->setCurrentIndex(1);
    if (!platform::isConnectedToInternet()) {
        Button1->setEnabled(false);
        return;
    }
    const QUrl url = update::newsUrl(m_ctx, Label2->text());
    News->setText(QStringLiteral("<a href=\"%1\">ข่าวสารและประกาศจากผู้พัฒนาโปรแกรม</a>")
                      .arg(QString::fromLatin1(url.toEncoded()).toHtmlEscaped()));
    PageControl1->setCurrentIndex(0);
    auto server = update::configuredServer(m_ctx.APP_PATH);
    if (update::TestProgramUpdate(*server, platform::programVersion())
        && m_prompter.ask(QStringLiteral("โปรแกรมมีการปรับปรุง ต้องการดาวน์โหลดหรือไม่?")))
        UpdateStart();
    Button1->setEnabled(true);
}

void TYearDlg::OKBtnClick()
{
    try {
        const std::optional<QString> y = confirmYear(m_ctx.database(), ComboBox1->currentText());
        if (!y) {
            m_prompter.warn(invalidYearMessage());
            ComboBox1->setFocus();
            return;
        }
        m_year = *y;
    } catch (const db::Error &e) {
        m_prompter.warn(e.message());
        return;
    }
    accept();
}

void TYearDlg::UpdateStart()
{
    AI->show();
    auto server = update::configuredServer(m_ctx.APP_PATH);
    try {
        QApplication::processEvents();
        const update::UpdateOutcome out =
            update::downloadUpdate(*server, m_ctx, platform::programFolder(), platform::programVersion(),
                                   QCoreApplication::applicationPid());
        switch (out.status) {
        case update::UpdateOutcome::NotConnected:
            m_prompter.warn(out.message);
            break;
        case update::UpdateOutcome::NothingToDownload:
            break;
        case update::UpdateOutcome::FolderNotWritable:
            m_prompter.warn(out.message);
            break;
        case update::UpdateOutcome::Ready:
            if (m_prompter.ask(QStringLiteral("DownLoad สมบูรณ์ ต้องการ เริ่มปรับรุ่นโปรแกรม"))) {
                if (update::startInstallScript(out.scriptPath)) {
                    m_updateAccepted = true;
                    reject();
                } else {
                    m_prompter.warn(QStringLiteral("ไม่สามารถเริ่มปรับรุ่นโปรแกรมได้"));
                }
            }
            break;
        }
    } catch (const platform::RemoteError &e) {
        m_prompter.warn(e.message());
    } catch (const std::runtime_error &e) {
        m_prompter.warn(QString::fromStdString(e.what()));
    }
    AI->hide();
}

void TYearDlg::Button2Click()
{
    auto server = update::configuredServer(m_ctx.APP_PATH);
    try {
        const QString tool = update::fetchRemoteSupportTool(*server, m_ctx.APP_PATH);
        if (!tool.isEmpty())
            platform::startDetached(tool);
    } catch (const platform::RemoteError &e) {
        m_prompter.warn(e.message());
    } catch (const std::runtime_error &e) {
        m_prompter.warn(QString::fromStdString(e.what()));
    }
}

} // namespace shell
