// Fallowmere's Help window: what it computes, its controls and its files, and the table of its
// parameters from their descriptions.

#include "converter/fallowmere_help.hpp"

#include "converter/fallowmere_parameters.hpp"
#include "shell/parameter_help.hpp"

namespace epr::converter {

namespace {

constexpr platform::HelpSection kHelp[] = {
    {"What it computes",
     "Converts a measured spectrum of 20 to 9999 values, with heading lines and one "
     "or two columns per line, into the suite's 1024-point format, and derives from "
     "it a smoothed second derivative, a baseline-corrected first integral and a "
     "derivative straightened through two limits. Files of 1024 points stay as they "
     "are."},
    {"Controls",
     "- Open master file (Enter, Ctrl+O): reads the file; its first eleven lines show "
     "in the line boxes, the points found in \"points\". A BES3T or ESP spectrometer "
     "file is read whole.\n"
     "- skip n comment lines, 2 column file: how a text file is read (up to 27 "
     "heading lines can be skipped; the second column of a two-column file is the "
     "spectrum).\n"
     "- Execute conversion to 1024 points: the converted trace in black.\n"
     "- 2nd derivative with its filter window (2n-1 points): in green; Save 2nd "
     "derivative.\n"
     "- left limit, right limit (the boxes show the point minus 512; inverted columns "
     "mark them), 1st integral: the integral between them in red; Save 1st integral.\n"
     "- Straighten derivative through limits: removes the straight line through the "
     "two limits.\n"
     "- Save converted file (Ctrl+S); Quit or Escape ends the program."},
    {"Files",
     "The output files are the suite's spectrum text files, one value per line; the "
     "save dialog never replaces a file. File > Store with field axis... writes the "
     "converted, derived and integrated traces beside the master file's field (or the "
     "point number); File > Export Figure... (Ctrl+E) draws the plot."},
};

std::vector<platform::HelpParameterRow> helpRows() {
    return helpParameterRows<ConverterState>(fallowmereParameters());
}

}  // namespace

std::span<const platform::HelpSection> fallowmereHelp() {
    return kHelp;
}

std::vector<platform::HelpParameterRow> (*fallowmereHelpParameters())() {
    return helpRows;
}

}  // namespace epr::converter
