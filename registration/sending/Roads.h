#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CPrintMeView;
class Displayer;
class FieldList;
class StreamFTPToNet;

// The FTP file's content: ">BeginFields\n", the field lines (internal codes left out),
// ">EndFields\n".
std::string FtpFieldBlock(const FieldList& fields);

// The FTP road: the field block uploaded as "PROD" + time stamp of `now` + ".reg" to the
// folder the location page names, reporting on the status line. On failure the status
// line is cleared and `showTips` (the "Internet Registration Tips" dialog) is called.
// `configure` may adjust the sender (port, time limits) before it sends.
bool SendByFtp(const FieldList& fields, const std::string& location, Displayer* status, int64_t now,
               const std::function<void()>& showTips,
               const std::function<void(StreamFTPToNet&)>& configure = nullptr);

// The printed-form roads: the view gets the fields for the run and gives them back;
// false without a view or when the print did not go through.
bool PrintForm(CPrintMeView* view, const FieldList& fields, int kind);
