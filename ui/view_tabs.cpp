#include "ui/view_tabs.h"

#include "ui/feed_list.h"
#include "ui/overview_view.h"
#include "ui/progress_view.h"
#include "ui/skills_view.h"

#include <QProxyStyle>
#include <QStyleFactory>
#include <QTabBar>

namespace tabrinth {

namespace {

class NarrowTabsStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabHSpace ? value / 2 : value;
    }
};

} // namespace

ViewTabs::ViewTabs(QWidget* parent) : QTabWidget(parent) {
    setObjectName("tabViews");
    feed_ = new FeedList;
    addTab(feed_, "What Changed");
    skills_ = new SkillsView;
    addTab(skills_, "Skills");
    progress_ = new ProgressView;
    addTab(progress_, "Progress");
    overview_ = new OverviewView;
    addTab(overview_, "Overview");
    // Tabs never take the focus from the list of characters on a click; the
    // window turns them with Ctrl+Tab and Ctrl+Shift+Tab from anywhere.
    setFocusPolicy(Qt::TabFocus);
    // At the window's first size the four tabs, with the room the style
    // leaves beside their names, are wider than their column, and the last
    // one hid behind scroll arrows. Half that room lets them all show.
    auto* tabsStyle = new NarrowTabsStyle(QStyleFactory::create(style()->name()));
    tabsStyle->setParent(this);
    tabBar()->setStyle(tabsStyle);
}

void ViewTabs::Turn(int step) { setCurrentIndex((currentIndex() + step + count()) % count()); }

} // namespace tabrinth
