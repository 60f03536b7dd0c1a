#include "shell/configuration.h"

#include <string>

#include "records/record_file.h"
#include "values/csv_text.h"
#include "values/number_reading.h"
#include "values/rounding.h"

namespace kestra::shell {

ColorSettings ReadConfiguration(platform::FileServices& files, platform::MessageSink& sink,
                                bool monochrome) {
  if (monochrome) return MonochromeDefaults();
  ColorSettings colors = ColourDefaults();
  Result<records::RecordFile> file =
      records::RecordFile::Open(files, kConfigurationFileName, records::FileMode::kInput,
                                platform::Access::kRead, records::kSequentialBufferSize);
  if (!file) return colors;
  sink.WriteLine("Reading Kestra.cfg");
  for (const ColorSetting& setting : kConfigurationOrder) {
    auto line = file->ReadLine();
    if (!line || !*line) break;  // the end of the file, or a file that cannot be read further
    const std::vector<std::string> items = values::SplitWrittenLine(**line);
    if (items.size() < 2 || !values::SpellsANumber(items[1])) continue;
    if (auto value = values::ToInt16(values::ReadNumber(items[1]))) colors.*setting.member = *value;
  }
  return colors;
}

Status WriteConfiguration(platform::FileServices& files, const ColorSettings& colors) {
  // The new settings are written beside the file and then put in its place, so a failed write
  // never leaves a short kestra.cfg behind.
  const std::string saving = std::string(kConfigurationFileName) + ".saving";
  Status written;
  Status closed;
  {
    Result<records::RecordFile> file =
        records::RecordFile::Open(files, saving, records::FileMode::kOutput,
                                  platform::Access::kWrite, records::kSequentialBufferSize);
    if (!file) return Failure{file.error()};
    for (const ColorSetting& setting : kConfigurationOrder) {
      const std::string line = values::WrittenLine(
          {values::CsvItem(setting.label), values::CsvItem(colors.*setting.member)});
      if (written) written = file->WriteText(line);
    }
    closed = file->Flush();
  }  // the file is closed before it takes the old one's place
  if (written && closed) written = files.Replace(saving, kConfigurationFileName);
  if (!written || !closed) {
    (void)files.Delete(saving);
    return written ? closed : written;
  }
  return {};
}

}  // namespace kestra::shell
