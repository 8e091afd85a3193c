#pragma once
// Answers a template's dialog page without a window: `fill` sets its boxes and presses its
// buttons, then the page is accepted (OK) or cancelled.

#include "report/Dialog.h"
#include "report/Model.h"

#include <QString>
#include <functional>

namespace printingtest {

class DialogPageAnswer : public report::DialogRunner {
public:
    std::function<void(report::Object *page, report::DialogEvents &)> fill;
    bool accept = true;
    bool run(report::Object *page, report::DialogEvents &events) override
    {
        if (fill)
            fill(page, events);
        return accept;
    }
};

// The control of that name on a dialog page, or nullptr.
inline report::Object *pageControl(report::Object *page, const QString &name)
{
    report::Object *found = nullptr;
    page->forEach([&](report::Object *o) {
        if (o->name() == name)
            found = o;
    });
    return found;
}

} // namespace printingtest
