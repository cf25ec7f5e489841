/*
 * Builds the fixed top panel from a table of controls laid out in twips, then looks each control
 * up by its object name to fill the public members the window uses. The constructor also records
 * the panel's and the character list's first geometry, and the controls standing under the list.
 * Grow works from those records: it stretches the panel and the list and moves those controls down
 * by the same amount. ShowCountingHint only sets the red hint label's text and shows or hides it.
 */
#include "ui/character_panel.h"

#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/text_boxes.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace tabrinth {

namespace {

// In the window's client area, as the main window's layout gives them.
const ControlLayout kPanelControls[] = {
    {"Label1", ControlKind::Label, "Character:", {120, 120, 1215, 255}},
    {"Label2", ControlKind::Label, "Server:", {2400, 120, 1215, 255}},
    {"Label3", ControlKind::Label, "Extra Comments:", {4800, 120, 1215, 255}},
    {"lstChar", ControlKind::ListBox, "", {360, 360, 1935, 1425}},
    {"lblServer", ControlKind::Label, "", {2520, 480, 2295, 375}},
    {"cmdSetServer", ControlKind::Button, "Set &Server", {2520, 840, 2175, 375}},
    {"txtExtra", ControlKind::CommentBox, "", {5040, 360, 2775, 2295}},
    // Clear Log and Keep Log side by side, as only one of them can be ticked.
    {"chkClear", ControlKind::CheckBox, "&Clear Log", {360, 1920, 975, 255}},
    {"chkKeep", ControlKind::CheckBox, "Keep &Log", {1440, 1920, 975, 255}},
    {"chkSpoiler", ControlKind::CheckBox, "S&poiler", {360, 2160, 975, 255}},
    {"chkFish", ControlKind::CheckBox, "F&ishes", {360, 2400, 855, 255}},
    {"chkKills", ControlKind::CheckBox, "&Kills", {1440, 2160, 855, 255}},
    {"chkFact", ControlKind::CheckBox, "&Faction", {1440, 2400, 855, 255}},
    {"chkTime", ControlKind::CheckBox, "&Time", {1440, 2640, 855, 255}},
    {"cmdGenerate", ControlKind::Button, "&Generate", {2520, 1320, 1335, 375}},
    {"cmdFollow", ControlKind::Button, "Follo&w", {3960, 1320, 735, 375}},
    {"cmdDelete", ControlKind::Button, "D&elete", {2520, 1800, 2175, 375}},
    {"cmdDisplay", ControlKind::Button, "Displa&y", {2520, 2280, 1335, 375}},
    {"cmdPrint", ControlKind::Button, "&Print", {3960, 2280, 735, 375}},
    // Below the commands, beside the boxes it explains.
    {"lblCountHint", ControlKind::Label, "", {2520, 2670, 5295, 255}},
};

} // namespace

const char* const CharacterPanel::kCountingHint = "Kills, Faction and Time count only with Keep Log or Clear Log";
const char* const CharacterPanel::kNeverCountedHint = "Experience, kills and time need Keep Log or Clear Log";

CharacterPanel::CharacterPanel(const TwipsRect& area, QWidget* parent) : QWidget(parent) {
    setObjectName("characterPanel");
    const QRect place = TwipsToPixels(parent, area);
    setGeometry(place);
    // The controls stand where the layout puts them in the client area, to
    // the pixel: made there, then moved by the panel's own place.
    for (QWidget* control : CreateControls(kPanelControls, this))
        control->move(control->pos() - place.topLeft());

    // Each name must match an entry in kPanelControls. Q_ASSERT stops only debug builds; otherwise
    // a missing name leaves the member null.
    auto find = [this]<typename T>(T*& member, const char* name) {
        member = findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
        Q_ASSERT(member);
    };
    find(lstChar, "lstChar");
    find(lblServer, "lblServer");
    find(cmdSetServer, "cmdSetServer");
    find(txtExtra, "txtExtra");
    find(chkClear, "chkClear");
    find(chkKeep, "chkKeep");
    find(chkSpoiler, "chkSpoiler");
    find(chkFish, "chkFish");
    find(chkKills, "chkKills");
    find(chkFact, "chkFact");
    find(chkTime, "chkTime");
    find(cmdGenerate, "cmdGenerate");
    find(cmdFollow, "cmdFollow");
    find(cmdDelete, "cmdDelete");
    find(cmdDisplay, "cmdDisplay");
    find(cmdPrint, "cmdPrint");
    find(lblCountHint, "lblCountHint");
    // CharacterSelection reads and writes option states by position in this vector, so this order
    // must stay as it is even though it differs from the members' order.
    optionBoxes = {chkClear, chkSpoiler, chkFish, chkKills, chkFact, chkTime, chkKeep};

    lblServer->setAlignment(Qt::AlignCenter);
    lblServer->setFont(MsSansSerif(9.75));
    txtExtra->setFont(CourierNew(8.25));
    cmdFollow->setCheckable(true);

    QPalette hint = lblCountHint->palette();
    hint.setColor(QPalette::WindowText, QColor(160, 0, 0));
    lblCountHint->setPalette(hint);
    // Stays hidden until ShowCountingHint gets a non-empty text.
    lblCountHint->hide();

    // Captured once, after every control is placed. Grow always starts from these, so taller is
    // the total growth: calling Grow(50) twice gives the same layout as calling it once.
    first_ = geometry();
    firstList_ = lstChar->geometry();
    // Only the check boxes qualify. Their rows start at 1920 twips, below the list's bottom edge
    // at 360 + 1425, and they stand left of lblServer. lblCountHint starts at lblServer's own x,
    // so it keeps its place.
    for (QWidget* control : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (control->y() >= firstList_.bottom() && control->x() < lblServer->x())
            belowList_.emplace_back(control, control->pos());
}

void CharacterPanel::ShowCountingHint(const QString& hint) {
    lblCountHint->setText(hint);
    lblCountHint->setVisible(!hint.isEmpty());
}

void CharacterPanel::Grow(int taller) {
    setGeometry(first_.adjusted(0, 0, 0, taller));
    lstChar->setGeometry(firstList_.adjusted(0, 0, 0, taller));
    for (const auto& [control, place] : belowList_)
        control->move(place + QPoint(0, taller));
}

} // namespace tabrinth
