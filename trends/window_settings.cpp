// The trends window's control chart settings: the subgroup size, the rules,
// the EWMA, and which channels the chart shows. Each change works the charts
// out again over the same baseline span.
#include "panel/help.h"
#include "rte/panel.h"
#include "trends/help_texts.h"
#include "trends/ids.h"
#include "trends/window.h"
#include "trends/window_state.h"

namespace varnik::trends {

using namespace rte;

namespace {

constexpr int CountChoice = -1; // the SUBGROUP item that takes n from the field beside it

int Value(int control) {
    int value = 0;
    GetCtrlVal(trends_panel, control, &value);
    return value;
}

void TakeSubgroup() {
    const int choice = Value(id::TrendsSubgroup);
    SetCtrlAttribute(trends_panel, id::TrendsCount, AttrDimmed, choice != CountChoice);
    if (choice == 0)
        state.settings.size = {SubgroupSize::Raw, 0};
    else if (choice == CountChoice)
        state.settings.size = {SubgroupSize::Count, Value(id::TrendsCount)};
    else
        state.settings.size = {SubgroupSize::Time, choice};
}

// The rule of each check box.
constexpr std::pair<int, Rule> RuleBoxes[] = {{id::TrendsRuleBeyond, RuleBeyond},
                                              {id::TrendsRuleRun, RuleRun},
                                              {id::TrendsRuleTrend, RuleTrend},
                                              {id::TrendsRuleTwoOfThree, RuleTwoOfThree}};

unsigned CheckedRules() {
    unsigned rules = 0;
    for (const auto &[control, rule] : RuleBoxes)
        if (Value(control)) rules |= rule;
    return rules;
}

} // namespace

int CBF_TrendsSubgroup(int, int control, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event,
                                control == id::TrendsCount ? InfoTrendsCount : InfoTrendsSubgroup);
    if (event != EventCommit) return 0;
    TakeSubgroup();
    ShowCharts();
    return 0;
}

int CBF_TrendsRule(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsRules);
    if (event != EventCommit) return 0;
    state.settings.rules = CheckedRules();
    ShowCharts();
    return 0;
}

int CBF_TrendsEwma(int, int control, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event,
                                control == id::TrendsLambda ? InfoTrendsLambda : InfoTrendsEwma);
    if (event != EventCommit) return 0;
    state.settings.ewma = Value(id::TrendsEwma) != 0;
    state.settings.lambda = Value(id::TrendsLambda) / 100.0;
    ShowCharts();
    return 0;
}

int CBF_TrendsLanes(int, int, int event, void *, int, int) {
    panel::ShowHelpOnRightClick(event, InfoTrendsLanes);
    if (event != EventCommit) return 0;
    state.lanes = static_cast<ShownLanes>(Value(id::TrendsLanes));
    ShowCharts();
    return 0;
}

} // namespace varnik::trends
