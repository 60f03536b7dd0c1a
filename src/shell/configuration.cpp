#include "shell/configuration.h"

#include <string>

#include "values/csv_text.h"
#include "values/number_reading.h"
#include "values/rounding.h"

namespace kestra::shell {

using records::kSequentialSlot;

ColorSettings ReadConfiguration(records::FileTable& table, platform::MessageSink& sink,
                                bool monochrome) {
  if (monochrome) return MonochromeDefaults();
  ColorSettings colors = ColourDefaults();
  table.OpenRecordFile(kSequentialSlot, kConfigurationFileName, "I", "R", "",
                       records::kSequentialBufferSize);
  if (!table.IsOpen(kSequentialSlot)) return colors;
  sink.WriteLine("Reading Kestra.cfg");
  for (const ColorSetting& setting : kConfigurationOrder) {
    auto line = table.ReadLine(kSequentialSlot);
    if (!line || !*line) break;  // the end of the file, or a file that cannot be read further
    const std::vector<std::string> items = values::SplitWrittenLine(**line);
    if (items.size() < 2 || !values::SpellsANumber(items[1])) continue;
    if (auto value = values::ToInt16(values::ReadNumber(items[1]))) colors.*setting.member = *value;
  }
  (void)table.Close(kSequentialSlot);
  return colors;
}

Status WriteConfiguration(records::FileTable& table, const ColorSettings& colors) {
  // The new settings are written beside the file and then put in its place, so a failed write
  // never leaves a short kestra.cfg behind.
  const std::string saving = std::string(kConfigurationFileName) + ".saving";
  table.OpenRecordFile(kSequentialSlot, saving, "O", "W", "", records::kSequentialBufferSize);
  if (!table.IsOpen(kSequentialSlot)) return Failure{-table.Handle(kSequentialSlot)};
  Status written;
  for (const ColorSetting& setting : kConfigurationOrder) {
    const std::string line = values::WrittenLine(
        {values::CsvItem(setting.label), values::CsvItem(colors.*setting.member)});
    if (written) written = table.WriteText(kSequentialSlot, line);
  }
  Status closed = table.Close(kSequentialSlot);
  if (written && closed) written = table.files().Replace(saving, kConfigurationFileName);
  if (!written || !closed) {
    (void)table.files().Delete(saving);
    return written ? closed : written;
  }
  return {};
}

}  // namespace kestra::shell
