// Small helpers shared by the subcommands of the lorvane tool.
#include "ToolSupport.h"

#include <cstdio>

int ReportUnreadable(const std::string& message, const std::string& detail) {
    std::fprintf(stderr, "%s\n", message.c_str());
    if (!detail.empty()) std::fprintf(stderr, "(%s)\n", detail.c_str());
    return 2;
}
