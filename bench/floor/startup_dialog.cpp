// The floor of bench_startup: a bare Qt Widgets program (nothing of Zorv linked) that shows a
// dialog of the year dialog's widgets (caption, two pages, version, busy bar, four buttons, the
// editable year list) in the same Thai font, and at its first paint appends
// "year-dialog <nanoseconds of the monotonic clock>" to the file ZORV_STARTUP_PROBE names and
// ends.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <chrono>

namespace {

// Lays out the dialog in its constructor, then lets the first paint end the program: paintEvent
// appends the time to the probe file and asks the event loop to exit, which makes exec in main
// return. The application font has to be set before the dialog is constructed, because the caption
// derives its larger font from the one it has at that moment.
class Dialog : public QDialog {
public:
    Dialog()
    {
        setWindowTitle(QStringLiteral("Zorv ระเบียนแสดงผลการเรียน"));
        setFixedSize(842, 583);
        auto *layout = new QVBoxLayout(this);
        auto *caption = new QLabel(QStringLiteral(" โรงเรียน ตัวอย่างวิทยาคม"), this);
        QFont big = caption->font();
        big.setPointSize(16);
        big.setBold(true);
        caption->setFont(big);
        caption->setFrameShape(QFrame::StyledPanel);
        caption->setMinimumHeight(48);
        layout->addWidget(caption);
        auto *pages = new QStackedWidget(this);
        pages->setFrameShape(QFrame::StyledPanel);
        pages->addWidget(new QLabel(pages));
        auto *offline = new QLabel(QStringLiteral("ไม่ได้เชื่อมต่ออินเทอร์เน็ต\nเลือกปีการศึกษาแล้วกด \"เปิด\""), pages);
        offline->setAlignment(Qt::AlignCenter);
        offline->setEnabled(false);
        pages->addWidget(offline);
        // The page shown is the second one, with the offline text; the first holds only an empty
        // label.
        pages->setCurrentIndex(1);
        layout->addWidget(pages, 1);
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("V.1.0.0.0"), this));
        auto *busy = new QProgressBar(this);
        // A range of 0 to 0 turns the bar into a busy indicator without a percentage. Being
        // hidden, it takes no room in the row.
        busy->setRange(0, 0);
        busy->hide();
        row->addWidget(busy);
        const QStyle::StandardPixmap icons[] = {QStyle::SP_BrowserReload, QStyle::SP_ComputerIcon,
                                                QStyle::SP_DialogOpenButton, QStyle::SP_DialogCloseButton};
        const QString texts[] = {QStringLiteral("Update Program"), QStringLiteral("ติดต่อระยะไกล"), QStringLiteral("เปิด"),
                                 QStringLiteral("ปิด")};
        // The stretch and the year list go in just before the third button, so two buttons stand
        // at the left and two at the right, after the years.
        for (int i = 0; i < 4; ++i) {
            if (i == 2) {
                row->addStretch(1);
                row->addWidget(new QLabel(QStringLiteral("ปีการศึกษา"), this));
                auto *years = new QComboBox(this);
                years->setEditable(true);
                years->setMinimumWidth(110);
                for (int y = 2551; y <= 2600; ++y)
                    years->addItem(QString::number(y));
                // In an editable box this sets the text of the edit and leaves the current index
                // alone.
                years->setCurrentText(QStringLiteral("2567"));
                row->addWidget(years);
            }
            auto *b = new QPushButton(style()->standardIcon(icons[i]), texts[i], this);
            // Only the third button is the default, the one that Enter presses.
            b->setDefault(i == 2);
            row->addWidget(b);
        }
        layout->addLayout(row);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QDialog::paintEvent(event);
        // Another paint may still come before the event loop has ended; the flag keeps it to one
        // line per run.
        if (m_painted)
            return;
        m_painted = true;
        // Taken after the dialog's own painting; Qt paints the child widgets after their parent.
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        // Without the variable the file name is empty and the open fails: nothing is written, but
        // the program still ends. Append mode keeps the lines of earlier runs.
        QFile probe(qEnvironmentVariable("ZORV_STARTUP_PROBE"));
        if (probe.open(QIODevice::WriteOnly | QIODevice::Append))
            probe.write("year-dialog " + QByteArray::number(qint64(std::chrono::nanoseconds(now).count())) + '\n');
        QCoreApplication::exit(0);
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The program's Thai font, found the way it finds it.
    for (const QString &f : {QStringLiteral("Tahoma"), QStringLiteral("Loma"), QStringLiteral("Garuda")})
        if (QFontDatabase::families().contains(f, Qt::CaseInsensitive)) {
            // Starts from the default font, so that only family and size change. The first family
            // installed wins, in the order listed; if none is found, the default font stays as it
            // is.
            QFont font = QApplication::font();
            font.setFamily(f);
            font.setPointSize(10);
            QApplication::setFont(font);
            break;
        }
    Dialog dialog;
    dialog.show();
    return app.exec();
}
