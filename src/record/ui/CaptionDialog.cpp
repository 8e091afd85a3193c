/*
 * Builds a small text editor window whose ways of closing are told apart by their result code. The
 * constructor wires OK and Cancel to done() with their results, while Font changes the memo in
 * place and leaves the dialog open. The caller reads text and font through memo(), so the dialog
 * object has to live until that is done.
 */
#include "record/ui/CaptionDialog.h"
#include "record/ui/CaptionDialogIds.h"

#include <QFontDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace record {

namespace captionids = captiondialog;

CaptionDialog::CaptionDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(captionids::WindowName);
    setWindowTitle(QStringLiteral("แก้ไขข้อความ"));
    resize(460, 220);
    auto *v = new QVBoxLayout(this);
    m_memo = new QPlainTextEdit;
    m_memo->setObjectName(captionids::TextBox);
    v->addWidget(m_memo, 1);
    auto *buttons = new QHBoxLayout;
    auto *font = new QPushButton(QStringLiteral("Font"));
    font->setObjectName(captionids::FontButton);
    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(captionids::OkButton);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(captionids::CancelButton);
    // QDialog makes its push buttons auto-default; with that off, Enter on a focused button does
    // not press it.
    for (QPushButton *b : {font, ok, cancel})
        b->setAutoDefault(false);
    buttons->addWidget(font);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { done(1); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(font, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, m_memo->font(), this);
        if (ok)
            m_memo->setFont(chosen);
    });
}

} // namespace record
