// The prompt box on row 25 and the input line on row 23, the two ways the
// station asks the operator.
#pragma once

#include <string>

namespace trov {

struct Station;

constexpr double kMenuTimeout = 15;

// One-letter menu on row 25; returns the capital letter or "" (Enter or
// 15 s without a key); also sets CommandKey.
std::string MenuPrompt(Station& st, const std::string& menuText);
// Waits up to seconds for one key; "" when none came.
std::string WaitKey(Station& st, double seconds);
void InputLine(Station& st);
void ClearInputLine(Station& st);
void ClearPromptRow(Station& st);
// The longest answer the input line takes unless the field says less.
constexpr size_t kAnswerMax = 250;
// Reads a typed answer at the text cursor up to Enter (LINE INPUT), at most
// maxLength characters; a long answer scrolls within its row.
std::string ReadAnswer(Station& st, size_t maxLength = kAnswerMax);
// The input line with a question, then the answer.
std::string Ask(Station& st, const std::string& question);
// Asks until the answer is empty ("") or a whole number from lo to hi (its
// digits returned); anything else is refused with why on row 25.
std::string AskWhole(Station& st, const std::string& question, long lo, long hi, const std::string& why);

}  // namespace trov
