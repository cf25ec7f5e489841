#pragma once

#include <QTabWidget>

namespace tabrinth {

class FeedList;
class OverviewView;
class ProgressView;
class SkillsView;

// Beside the sheet: the feed of what changed and the views of the
// character's progress, as tabs that grow with the window. A new view is a
// widget of its own added here as a tab; the window fills it.
class ViewTabs : public QTabWidget {
    Q_OBJECT
public:
    explicit ViewTabs(QWidget* parent = nullptr);

    // Turns to the next tab (step 1) or the one before (-1), round the end.
    void Turn(int step);

    FeedList* feed() const { return feed_; }
    SkillsView* skills() const { return skills_; }
    ProgressView* progress() const { return progress_; }
    OverviewView* overview() const { return overview_; }

private:
    FeedList* feed_;
    SkillsView* skills_;
    ProgressView* progress_;
    OverviewView* overview_;
};

} // namespace tabrinth
