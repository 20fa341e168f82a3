#include "factory/factory_mode.h"

#include <algorithm>

bool TakeFactoryOption(std::vector<std::string>& args, const EnvironmentLookup& environment)
{
    const auto removed = std::erase(args, std::string(kFactoryOption));
    const std::optional<std::string> variable = environment(kFactoryVariable);
    return removed > 0 || (variable && *variable == "1");
}
