/*
 * Turns entered games into results: the score text gives the goals, the field gives the ground,
 * and the winner is taken as entered, whatever the two numbers say.
 */
#include "season/GameResults.h"

#include "model/Convert.h"
#include "model/GameHistory.h"

namespace korvalen {

std::pair<int, int> GoalsOf(std::string_view score) {
    std::string_view first;
    std::string_view second;
    if (score.size() == 5) {
        first = ScoreFirstText(score);
        second = ScoreSecondText(score);
    } else {
        // The first number runs over digits and blanks, so "12:3" stops at index 2 and gives 12
        // and 3; without a sign the second text stays empty.
        std::size_t sign = 0;
        while (sign < score.size() && (score[sign] == ' ' || (score[sign] >= '0' && score[sign] <= '9'))) {
            ++sign;
        }
        first = Trim(score.substr(0, sign));
        second = sign < score.size() ? Trim(score.substr(sign + 1)) : std::string_view();
    }
    return {TryStrToInt(first).value_or(0), TryStrToInt(second).value_or(0)};
}

std::vector<Result> ResultsOf(std::span<const Game> games) {
    std::vector<Result> results;
    results.reserve(games.size());
    for (const Game& game : games) {
        const auto [winnerGoals, loserGoals] = GoalsOf(game.score);
        // The field is seen from the winner: Home makes the winner the host, and whatever is
        // neither Home nor Away becomes neutral.
        const Ground ground = game.field == Field::Home   ? Ground::WinnerHome
                              : game.field == Field::Away ? Ground::LoserHome
                                                          : Ground::Neutral;
        results.push_back({game.winner, game.loser, winnerGoals, loserGoals, ground});
    }
    return results;
}

} // namespace korvalen
