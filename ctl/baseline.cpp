// varnik-ctl baseline: the control limits of a span of recordings saved as a
// baseline file, as SAVE BASELINE in the trends window saves them.
#include "ctl/commands.h"

#include "link/parafile_io.h"
#include "link/rec_reader.h"
#include "spc/baseline.h"
#include "spc/recorded_sensor.h"
#include "spc/recording.h"
#include "spc/text.h"

namespace varnik::ctl {

using namespace spc;

namespace {

// "2024-03-05T06:00", with seconds and milliseconds if given, a blank for
// the T allowed; none for anything else.
std::optional<int64_t> SpanTime(std::string text) {
    // Each step brings the text closer to the full form: "2024-03-05 06:00" gets its T, then ":00"
    // at 16 characters and ".000" at 19, which makes 2024-03-05T06:00:00.000. The size is tested
    // before text[10] is looked at.
    if (text.size() > 10 && text[10] == ' ') text[10] = 'T';
    if (text.size() == 16) text += ":00";
    if (text.size() == 19) text += ".000";
    link::LocalTime time;
    // Text of any other length gets here unpadded; ParseRecTime alone decides whether it is a
    // time.
    if (!link::ParseRecTime(text, &time)) return std::nullopt;
    return ChartTime(time);
}

// What reading the files left out, a line each.
void TellLeftOut(const RecordingReport &report) {
    for (const OpenedFile &f : report.files) {
        if (!f.report.refused.empty()) Note(f.path + ": not read, " + f.report.refused);
        if (f.report.skipped > 0) Note(f.path + ": " + SkippedText(f.report));
    }
}

// The parameter set the readings were measured with: the file given, else
// as the monitor's files tell it.
int ParametersOf(const Options &o, const RecordedSensor &sensor, Fingerprint *parameters) {
    // A file given wins even when the monitor's files name a set. On failure *parameters stays
    // untouched and the caller must stop.
    if (o.parameters.empty()) {
        if (sensor.parameters) {
            *parameters = *sensor.parameters;
            return ExitDone;
        }
        return Fail(ExitFile, "the parameter set of the readings is not known: " + sensor.why +
                                  ".\nGive the parameter file the sensor measured them with: "
                                  "--parameters FILE (varnik-ctl get writes one)");
    }
    uint16_t image[link::ImageWords];
    std::string why;
    if (link::ReadParaFile(o.parameters, image, &why) != 0)
        return Fail(ExitFile, o.parameters + ": " + why);
    *parameters = TakeFingerprint(image);
    return ExitDone;
}

} // namespace

// The command line is checked first, then the recordings are loaded, the limits taken and the
// parameter set found; the baseline file is written only when all of these succeeded.
int MakeBaselineFile(const Options &o) {
    const std::optional<int64_t> from = SpanTime(o.from), to = SpanTime(o.to);
    const std::optional<SubgroupSize> size = ParseSubgroupText(o.subgroup);
    // The empty cases come first, as dereferencing an empty optional is undefined. Equal times
    // pass: only a --to earlier than --from is refused.
    if (!from || !to || *to < *from)
        return Fail(ExitUsage, "--from and --to want local times such as 2024-03-05T06:00, the "
                               "first before the second");
    if (!size)
        return Fail(ExitUsage, "--subgroup wants 10s, 1min, 1h, raw or N readings, not \"" +
                                   o.subgroup + "\"");
    TrendSet set;
    const RecordingReport report = LoadRecordings(o.files, &set);
    // With several files the refusal is told without a path in front, as it concerns the load as a
    // whole.
    if (!report.refused.empty())
        return Fail(ExitFile, (o.files.size() == 1 ? o.files[0] + ": " : "") + report.refused);
    TellLeftOut(report);
    ChartSettings settings;
    settings.size = *size;
    settings.baseline = {*from, *to};
    const ControlCharts charts = MakeControlCharts(*set.Data(), settings);
    // A span can be well formed and still hold too little; which minimum the message names depends
    // on whether the charts work with subgroups or single readings.
    if (!charts.HasBaseline())
        return Fail(ExitFile, "no baseline from " + DateTime(*from) + " to " + DateTime(*to) +
                                  ": it needs at least 2 " +
                                  (charts.subgroups ? "subgroups of 2 or more readings"
                                                    : "readings in a row") +
                                  " there");
    const RecordedSensor sensor = RecordedSensorOf(report.Read(), *from, *to);
    Fingerprint parameters;
    if (const int code = ParametersOf(o, sensor, &parameters); code != ExitDone) return code;
    const Baseline b = MakeBaseline(charts, settings, *set.Data(), sensor.ident, parameters);
    // An empty string means the file was written; otherwise it is the reason, told after the
    // output path.
    if (const std::string why = WriteBaseline(b, o.output); !why.empty())
        return Fail(ExitFile, o.output + ": " + why);
    // The file is already written here, so a failing standard output returns an error although the
    // baseline exists.
    return Output(
        o.output + ": " + (b.ident.empty() ? "sensor not known" : b.ident) + "\n" +
        DateTime(b.from) + " to " + DateTime(b.to) + ", " + Grouped(b.readings) + " readings" +
        (b.subgroups > 0 ? ", " + Grouped(b.subgroups) + " subgroups of " +
                               SubgroupText(b.subgroup) + ", limits for n = " + Grouped(b.size)
                         : ", limits of single readings") +
        "; parameter set " + b.parameters.Digest() + "\n" + LimitsTable(b));
}

} // namespace varnik::ctl
