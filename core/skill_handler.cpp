#include "core/line_handlers.h"
#include "text/numbers.h"
#include "text/stamps.h"

#include <stdexcept>

namespace tabrinth {

void OnSkillUp(std::string_view line, RunState& state) {
    constexpr std::string_view kPhrase = phrases::kSkillUp;
    std::size_t p = MessageAt(line, kPhrase);
    if (p == 0)
        return;
    std::string_view rest = line.substr(p - 1 + kPhrase.size());
    std::size_t bang = rest.find('!');
    if (bang == std::string_view::npos)
        return; // neither a name nor a value can be cut from it
    // Skip the "!" and the " (" that follows it in the game's message.
    std::string_view after = bang + 3 <= rest.size() ? rest.substr(bang + 3) : std::string_view();
    std::int16_t value = ToInt16(ValOf(after));
    std::string storage;
    std::string_view name = QuotesToApostrophes(rest.substr(0, bang), storage);
    state.LongestSkillName = std::max(state.LongestSkillName, name.size());
    if (state.options.Counts())
        state.Sessions.SkillUp();
    // One pass over the table both sets the skill and finds the value it
    // had, which the event tells.
    const long before = state.skills.UpsertSkill(name, value);
    state.Tell(RunEvent::Kind::SkillUp, line, name, before, value);
}

} // namespace tabrinth
