// The trends window's control chart settings: the subgroup size, the rules,
// the EWMA, and which channels the chart shows. Each change works the charts
// out again over the same baseline.
#include "panel/help.h"
#include "rte/panel.h"
#include "trends/help_texts.h"
#include "trends/ids.h"
#include "trends/trends_window.h"
#include "trends/window.h"

namespace varnik::trends {

using namespace rte;
using namespace spc;

namespace {

constexpr int CountChoice = -1; // the SUBGROUP item that takes n from the field beside it

int Value(int control) {
    int value = 0;
    GetCtrlVal(trends_panel, control, &value);
    return value;
}

// The rule of each check box.
constexpr std::pair<int, Rule> RuleBoxes[] = {{id::TrendsRuleBeyond, RuleBeyond},
                                              {id::TrendsRuleRun, RuleRun},
                                              {id::TrendsRuleTrend, RuleTrend},
                                              {id::TrendsRuleTwoOfThree, RuleTwoOfThree}};

// SUBGROUP's item for the size; none when it offers no such size.
std::optional<int> SubgroupChoice(SubgroupSize size) {
    static constexpr int Times[] = {10000, 60000, 600000, 3600000};
    if (size.kind == SubgroupSize::Raw) return 0;
    if (size.kind == SubgroupSize::Count) return CountChoice;
    for (int ms : Times)
        if (size.value == ms) return ms;
    return std::nullopt;
}

} // namespace

void TrendsWindow::TakeSettings() {
    const int choice = Value(id::TrendsSubgroup);
    SetCtrlAttribute(trends_panel, id::TrendsCount, AttrDimmed, choice != CountChoice);
    if (choice == 0)
        settings_.size = {SubgroupSize::Raw, 0};
    else if (choice == CountChoice)
        settings_.size = {SubgroupSize::Count, Value(id::TrendsCount)};
    else
        settings_.size = {SubgroupSize::Time, choice};
    settings_.rules = 0;
    for (const auto &[control, rule] : RuleBoxes)
        if (Value(control)) settings_.rules |= rule;
    settings_.ewma = Value(id::TrendsEwma) != 0;
    settings_.lambda = Value(id::TrendsLambda) / 100.0;
    ShowCharts();
}

// The baseline's subgroup size where SUBGROUP offers it (else the size
// chosen stays), its rules and its EWMA.
void TrendsWindow::TakeSettingsOf(const Baseline &b) {
    if (const std::optional<int> choice = SubgroupChoice(b.subgroup)) {
        SetCtrlVal(trends_panel, id::TrendsSubgroup, *choice);
        if (*choice == CountChoice)
            SetCtrlVal(trends_panel, id::TrendsCount, static_cast<int>(b.subgroup.value));
    }
    for (const auto &[control, rule] : RuleBoxes)
        SetCtrlVal(trends_panel, control, (b.rules & rule) != 0);
    SetCtrlVal(trends_panel, id::TrendsEwma, b.ewma);
    if (b.ewma) SetCtrlVal(trends_panel, id::TrendsLambda, static_cast<int>(b.lambda * 100 + 0.5));
    TakeSettings();
}

void TrendsWindow::TakeLanes() {
    lanes_ = static_cast<ShownLanes>(Value(id::TrendsLanes));
    ShowCharts();
}

int CBF_TrendsSubgroup(int, int control, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event,
                                control == id::TrendsCount ? InfoTrendsCount : InfoTrendsSubgroup);
    if (event == EventCommit) TheWindow().TakeSettings();
    return 0;
}

int CBF_TrendsRule(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsRules);
    if (event == EventCommit) TheWindow().TakeSettings();
    return 0;
}

int CBF_TrendsEwma(int, int control, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event,
                                control == id::TrendsLambda ? InfoTrendsLambda : InfoTrendsEwma);
    if (event == EventCommit) TheWindow().TakeSettings();
    return 0;
}

int CBF_TrendsLanes(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsLanes);
    if (event == EventCommit) TheWindow().TakeLanes();
    return 0;
}

} // namespace varnik::trends
