#include "core/log_place.h"

#include "text/error.h"
#include "text/records.h"

namespace tabrinth {

std::vector<LogPlace> ParseLogPlaces(std::string_view bytes, const std::filesystem::path& file) {
    FieldReader reader(bytes, file);
    std::vector<LogPlace> places;
    while (!reader.AtEnd()) {
        LogPlace place;
        place.log = reader.Text();
        const long line = reader.line();
        if (place.log.empty())
            throw Error(file, line, "names no log");
        place.offset = reader.WholeNumber();
        place.fingerprint = reader.Text();
        const std::string device = reader.Text();
        const std::string index = reader.Text();
        if (!device.empty() || !index.empty())
            place.identity = platform::FileIdentity{FieldReader::WholeNumber(device, reader),
                                                    FieldReader::WholeNumber(index, reader)};
        if (reader.line() != line)
            throw Error(file, line, "holds a record of fewer than five fields");
        places.push_back(std::move(place));
    }
    return places;
}

std::string LogPlacesBytes(const std::vector<LogPlace>& places) {
    RecordWriter records;
    for (const LogPlace& place : places)
        records.Text(place.log)
            .Text(std::to_string(place.offset))
            .Text(place.fingerprint)
            .Text(place.identity ? std::to_string(place.identity->device) : "")
            .Text(place.identity ? std::to_string(place.identity->index) : "")
            .EndRecord();
    return records.bytes();
}

} // namespace tabrinth
