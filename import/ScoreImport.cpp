/*
 * Takes one score through reading, an optional analysis, an optional excerpt and compiling, and
 * stops at the first stage that fails. The steps work on the same read result, so their order
 * matters: the excerpt is cut from a score that already carries its analysis, and the options are
 * set just before compiling. The outcome starts as a refusal and counts as made only once
 * everything has been handed over. The text helpers later use its kind and stage to choose how an
 * error names its place.
 */
#include "import/ScoreImport.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <new>

#include "import/RomanTextAligner.h"
#include "source/ExerciseCompiler.h"

int CImportOutcome::ExitCode() const {
    return Made() ? 0 : kind == EImportOutcome::Unreadable ? 2 : 1;
}

std::string ImportMessageText(const SourceError& e) {
    if (e.at.line) return e.Text();
    // A prefix test: with file "a.xml", "a.xml: bad" stays as it is and "bad" becomes "a.xml:
    // bad". An empty file name matches too, so an analysis error passes unchanged.
    return e.message.rfind(e.file, 0) == 0 ? e.message : e.file + ": " + e.message;
}

std::string ImportErrorText(const CImportOutcome& outcome, const SourceError& e) {
    if (outcome.kind == EImportOutcome::Unreadable || outcome.stage == EImportStage::Analysis ||
        outcome.stage == EImportStage::Excerpt)
        return ImportMessageText(e);
    return e.Text();
}

CImportOutcome ImportScore(const CImportRequest& request) {
    CImportOutcome o;
    try {
        ImportResult r = CMusicXmlImporter::ImportFile(request.score, request.reading);
        if (r.ok && !r.unreadable && !request.analysis.empty()) {
            std::string error;
            if (!CRomanTextAligner::AlignFile(request.analysis, r, error)) {
                // The message names the analysis file itself.
                o.stage = EImportStage::Analysis;
                o.errors.push_back({{}, {}, error});
                return o;
            }
        }
        // Taken after the analysis step, so its warnings are included, and before the check below,
        // so a refused score keeps them.
        o.warnings = std::move(r.warnings);
        if (r.unreadable || !r.ok) {
            o.kind = r.unreadable ? EImportOutcome::Unreadable : EImportOutcome::Refused;
            o.errors = std::move(r.errors);
            return o;
        }
        if (request.excerpt) {
            std::string error;
            if (!CExcerpt::Cut(r, *request.excerpt, error)) {
                o.stage = EImportStage::Excerpt;
                o.errors.push_back({request.score, {}, request.score + ": " + error});
                return o;
            }
        }
        for (const auto& [index, value] : request.options) r.source.m_Options[index] = {{}, value};
        CompileResult c = CExerciseCompiler::CompileExercise(r.source);
        if (!c.ok) {
            o.stage = EImportStage::Compiling;
            o.errors = std::move(c.errors);
            return o;
        }
        o.bytes = std::move(c.bytes);
        o.symbols = r.source.m_Symbols.size();
        // The longest voice counts: voices of 8 and 6 measures give 8.
        for (const SourceVoice& v : r.source.m_Voices)
            o.measures = std::max(o.measures, v.measures.size());
        // Moved only after the counts above are read from it.
        o.source = std::move(r.source);
        o.printed = std::move(r.measures);
        o.kind = o.warnings.empty() ? EImportOutcome::Imported : EImportOutcome::Warned;
    } catch (const std::bad_alloc&) {
        // Drops whatever was half filled, so a failure carries no bytes or warnings.
        o = CImportOutcome{};
        o.kind = EImportOutcome::Unreadable;
        o.errors.push_back(
            {request.score, {}, request.score + ": there is not enough memory to read this score"});
    } catch (const std::filesystem::filesystem_error& e) {
        o = CImportOutcome{};
        o.kind = EImportOutcome::Unreadable;
        o.errors.push_back({request.score, {}, request.score + ": " + e.code().message()});
    } catch (const std::exception& e) {
        // A score that fails where nothing expects it is not imported; a folder's other
        // scores go on.
        o = CImportOutcome{};
        o.kind = EImportOutcome::Unreadable;
        o.errors.push_back({request.score,
                            {},
                            request.score + ": this score could not be read (" + e.what() + ")"});
    }
    return o;
}
