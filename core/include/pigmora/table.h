#pragma once
// ISO 13655 measurement conditions: the light an instrument measured a
// colour under. A file may carry the same colour under several of them.
#include <array>
#include <optional>
#include <string_view>

namespace pigmora {

enum class MeasurementCondition { M0, M1, M2, M3 };

constexpr std::string_view conditionName(MeasurementCondition condition)
{
    constexpr std::array<std::string_view, 4> names = {"M0", "M1", "M2", "M3"};
    return names[std::size_t(condition)];
}

// "M0" to "M3" exactly, as the converter's --condition takes them.
constexpr std::optional<MeasurementCondition> parseConditionName(std::string_view name)
{
    for (MeasurementCondition c : {MeasurementCondition::M0, MeasurementCondition::M1,
                                   MeasurementCondition::M2, MeasurementCondition::M3})
        if (name == conditionName(c))
            return c;
    return std::nullopt;
}

// Without a choice: M1 first, the condition that matches D50 viewing, then
// the others.
inline constexpr std::array<MeasurementCondition, 4> kDefaultConditionOrder = {
    MeasurementCondition::M1, MeasurementCondition::M0, MeasurementCondition::M2,
    MeasurementCondition::M3};

} // namespace pigmora
