#include "record/ui/CaptionDialog.h"

#include <QFontDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace record {

CaptionDialog::CaptionDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SetDocument"));
    setWindowTitle(QStringLiteral("แก้ไขข้อความ"));
    resize(460, 220);
    auto *v = new QVBoxLayout(this);
    m_memo = new QPlainTextEdit;
    m_memo->setObjectName(QStringLiteral("Memo1"));
    v->addWidget(m_memo, 1);
    auto *buttons = new QHBoxLayout;
    auto *font = new QPushButton(QStringLiteral("Font"));
    font->setObjectName(QStringLiteral("Button3"));
    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("Button1"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("Button2"));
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
