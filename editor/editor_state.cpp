/*
 * Turns a refusal into the phrase that the batch driver puts after the step's name and a colon,
 * hence the lower case and the missing full stop. The phrases are string literals: the pointer
 * stays valid for the whole run and the caller frees nothing.
 */
#include "editor/editor_state.hpp"

namespace epr::editor {

const char* describe(EditorRefusal refusal) {
    switch (refusal) {
        case EditorRefusal::none:
            return "done";
        case EditorRefusal::cancelled:
            return "no file chosen";
        case EditorRefusal::cannotOpen:
            return "the file cannot be opened";
        case EditorRefusal::badLine:
            return "a line that is not a number comes before the 1024th value";
        // The batch driver prints the reader's own reason in place of this phrase.
        case EditorRefusal::notReadable:
            return "the spectrometer's file cannot be read";
        case EditorRefusal::noMaster:
            return "there is no master spectrum (A) with a non-zero range";
        case EditorRefusal::noSlave:
            return "there is no slave spectrum (B)";
        case EditorRefusal::sweepsNotUsable:
            return "both frequencies must be above 0 and both field maxima above their minima";
        case EditorRefusal::noOverlap:
            return "the slave sweep, scaled to the master frequency, reaches no master point";
        case EditorRefusal::noDifference:
            return "there is no non-zero difference spectrum";
        case EditorRefusal::nothingToIntegrate:
            return "there is neither a difference nor a master spectrum to integrate";
        case EditorRefusal::fileExists:
            return "the file exists and is never replaced";
        case EditorRefusal::cannotStore:
            return "the file cannot be created or written";
        case EditorRefusal::outOfRange:
            return "the values or their scale would exceed single precision";
    }
    // Reached only by a value that is no named enumerator, since every named one returns inside
    // the switch.
    return "refused";
}

}  // namespace epr::editor
