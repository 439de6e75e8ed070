#pragma once

// The exports of the launcher's "Files & help" page: a copy of the N64 cartridge save in
// "<folder>/exports/brevast2-<suffix>.fla", and a diagnostics report for a bug report in
// "<folder>/diagnostics/launcher-<suffix>.txt" that names the build and the renderers and carries
// the redacted end of the logs. Every export makes a new file (LauncherFiles' exclusive, durable
// write); the active save is only read. Messages are returned, never logged. Main thread only.
//
//   std::string path, error;
//   if (!ExportDiagnostics(app, launcher_build_text(), "OpenGL", "OpenGL", path, error)) show(error);

#include <string>

namespace Port {

// Copies the raw 128 KiB save. On success `outPath` is the new file and `error` is left as it
// was; on failure `error` says why ("No readable Brevast 2 cartridge save to export yet.", the
// raw-image check's sentence, "Cannot create exports folder: ..." or the writer's) and nothing
// is created.
bool ExportCartridgeSave(const std::string& savePath, const std::string& folder, std::string& outPath,
                         std::string& error);

// The report: five header lines, then for "logs/norvane.log" and "saves/last_run.log" (when
// present and not empty) their last 16 KiB, redacted. Same contract as ExportCartridgeSave.
bool ExportDiagnostics(const std::string& folder, const std::string& build, const std::string& requested,
                       const std::string& active, std::string& outPath, std::string& error);

// Each line cut to 1024 bytes; the logger's leading bracketed fields (time, source, level) are
// kept, and from the first word with a slash after them the line becomes "[path redacted]"; lines
// with "=" or a credential word, or naming a game file, are replaced whole.
std::string RedactLogText(const std::string& text);

// This build: version, system/architecture and compiler, e.g. "0.1.0 (Linux/x86_64, GCC 12.2.0)".
std::string launcher_build_text();

}  // namespace Port
