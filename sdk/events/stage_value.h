#pragma once
// The value of the stage parameter of "Try" and "Clear": the stage name, one
// blank and the stage number with at least three digits ("Stage 007",
// "Stage 1234"); a negative number keeps its sign before the padded digits
// ("Stage -005").

#include <string>
#include <string_view>

namespace Brindlo {

std::string FormatStageValue(std::string_view stageName, int stageNum);

}  // namespace Brindlo
