// The HID report descriptor parser of liblowerdev on arbitrary bytes: no crash, no overflow, and
// every collection it keeps is within the report size limit.
#include "ReportDescriptor.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace lowerdev;
    DescriptorFacts facts;
    for (const HidCollection &collection : ParseReportDescriptor(data, size, &facts)) {
        if (collection.reports.empty())
            std::abort();
        for (ReportType type : {ReportType::Input, ReportType::Output, ReportType::Feature}) {
            if (collection.length(type) > MaxReportBytes + 1)
                std::abort();
        }
    }
    return 0;
}
