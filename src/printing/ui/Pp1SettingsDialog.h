#pragma once
// The PP1 print-settings dialog of the three levels ("ปพ.1 : ป", "ปพ.1 : บ", "ปพ.1 : พ" under the
// class window's "กำหนดค่าการพิมพ์"). It shows the stored values (Pp1Settings) and stores them with
// "บันทึก" and "OK"; "Cancel", Esc and the close box store nothing, also after a reset. Levels B
// and C have four sample prints (original or copy, front or back page): each stores the values
// shown, as "บันทึก" does, and prints through the sample printer the caller sets.

#include "printing/Pp1Settings.h"
#include "printing/ui/PrintingIds.h"

#include <QDialog>
#include <functional>
#include <initializer_list>

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFormLayout;
class QHBoxLayout;
class QPushButton;
class QLabel;
class QGroupBox;
class QRadioButton;
class QSpinBox;

namespace db { class Database; }

namespace printing::ui {

class Pp1SettingsDialog : public QDialog {
    Q_OBJECT
public:
    Pp1SettingsDialog(db::Database &db, const school::Level &level, const QString &cohortYear, const QString &academicYear,
                      QWidget *parent = nullptr);

    // What the controls show now.
    Pp1Settings values() const;
    void display(const Pp1Settings &s);
    // "บันทึก".
    void save();
    // The three resets (the font test asks the font list for "TH SarabunPSK").
    void resetHeaderGroup();
    void resetFrontPage();
    void resetBackPage();
    // The sample prints: pages "หน้าแรก"/"หน้าหลัง", copys "ต้นฉบับ"/"สำเนา".
    using SamplePrinter = std::function<void(const QString &pages, const QString &copys)>;
    void setSamplePrinter(SamplePrinter printer) { m_sample = std::move(printer); }
    void printSample(const QString &pages, const QString &copys);

    // The year of the form layout the dialog is set for, shown at its top: "2555", or "2554"
    // when opened from the class window's hidden item of the forms before 2555.
    void setModeSet(const QString &year);
    QString modeSet() const;

    void accept() override;

private:
    // The controls of one page's group.
    struct PageControls {
        QSpinBox *header, *detail, *height;
        QDoubleSpinBox *top, *bottom;
        QButtonGroup *layout;
        QCheckBox *classText;
    };
    // The sample buttons of a page: object name, caption, pages, copys.
    struct SampleButton {
        const QString &name;
        const char *caption, *pages, *copys;
    };
    struct PageCaptions {
        QStringList layouts;
        QString classText, yearText;
    };
    QGroupBox *buildHeaderGroup(const QString &family);
    QGroupBox *buildComputationGroup();
    PageCaptions pageCaptions() const;
    QGroupBox *buildFrontPageGroup();
    QGroupBox *buildBackPageGroup();
    void addSampleRow(QWidget *box, QFormLayout *form, std::initializer_list<SampleButton> items, QPushButton *reset);
    QHBoxLayout *buildButtonBar();
    QSpinBox *spin(int value);
    QDoubleSpinBox *marginBox(double value);
    // A page group: margins, sizes, row height, layout and class text, under their `names`.
    QFormLayout *pageGroup(QGroupBox *box, const QString &particulars, const QString &layoutCaption,
                                 const QStringList &layouts, const QString &classCaption, const QString &yearCaption,
                                 const ids::pp1settings::PageNames &names, PageControls &into);
    static void displayPage(const PageControls &c, const Pp1PageSettings &p);
    static Pp1PageSettings pageValues(const PageControls &c);

    db::Database &m_db;
    const school::Level &m_level;
    QString m_year, m_academicYear;
    std::optional<int> m_signatureSize;
    SamplePrinter m_sample;

    QLabel *m_modeSet = nullptr;
    QSpinBox *m_title, *m_form;
    QFontComboBox *m_font;
    PageControls m_front, m_back;
    QCheckBox *m_calGpa, *m_onet, *m_printNames;
    QRadioButton *m_gpa16 = nullptr, *m_gpa46 = nullptr;
    QRadioButton *m_onet4, *m_onet5, *m_onet8;
    QButtonGroup *m_cutAv;
};

} // namespace printing::ui
