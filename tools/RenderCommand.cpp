// lorvane render: draws an exercise (or a student's answer, and after an evaluation the
// exercise beneath it with the error marks) into a PNG file through the view's canvas.
// Built only with Qt; without it the tool answers that render is not available.
#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/AnswerGrading.h"
#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "notation/FileIO.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"
#include "platform/QtCanvas.h"
#include "render/ExercisePlacement.h"
#include "render/FramePainter.h"
#include "render/PageView.h"
#include "tools/Commands.h"
#include "tools/ToolSupport.h"

namespace {

// Pictures wider than this are cut off at the right.
constexpr int kMaxPixels = 16000;

// The usage: on standard error after a wrong use (exit 1), on standard output when asked for
// with --help (exit 0).
int RenderUsage(std::FILE* out = stderr) {
    std::fprintf(
        out,
        "usage: lorvane render FILE.lvq [--answer ANSWER.lvz] [--evaluated] [--scale N] "
        "[--width PX] -o OUT.png\n"
        "  --width PX  wraps the measures into systems that fit a picture PX pixels wide,\n"
        "              as the window does (without it: one line of measures)\n");
    return out == stderr ? 1 : 0;
}

// A GUI application on the offscreen platform, so no display is needed.
std::unique_ptr<QGuiApplication> MakeApplication() {
    if (QGuiApplication::instance()) return nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "lorvane";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

int RunRender(const CommandArgs& args) {
    if (AsksForHelp(args)) return RenderUsage(stdout);
    std::string exercisePath, answerPath, outPath;
    bool evaluated = false;
    double scale = 1.0;
    int wrapWidth = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--answer") {
            if (i + 1 >= args.size() || !answerPath.empty()) return RenderUsage();
            answerPath = args[++i];
        } else if (args[i] == "--evaluated") {
            evaluated = true;
        } else if (args[i] == "--scale") {
            if (i + 1 >= args.size()) return RenderUsage();
            scale = std::atof(args[++i].c_str());
            if (!(scale >= 0.25 && scale <= 8)) return RenderUsage();
        } else if (args[i] == "--width") {
            if (i + 1 >= args.size()) return RenderUsage();
            const std::string& v = args[++i];
            unsigned long long w = 0;
            if (!ReadWholeNumber(v, 64, kMaxPixels, w)) {
                std::fprintf(stderr, "lorvane: --width takes a number of pixels from 64 to %d\n",
                             kMaxPixels);
                return 1;
            }
            wrapWidth = static_cast<int>(w);
        } else if (args[i] == "-o") {
            if (i + 1 >= args.size() || !outPath.empty()) return RenderUsage();
            outPath = args[++i];
        } else if (exercisePath.empty() && (args[i].empty() || args[i][0] != '-')) {
            exercisePath = args[i];
        } else {
            return RenderUsage();
        }
    }
    if (exercisePath.empty() || outPath.empty()) return RenderUsage();
    if (!AcceptsOutputName("render", outPath)) return 1;
    if (WritesOverInput("render", outPath, {exercisePath, answerPath})) return 1;

    CMusicDoc exercise;
    CEvaluator evaluator;
    CUnreadable why;
    if (!ReadExerciseToGrade(exercisePath, nullptr, exercise, evaluator, why))
        return ReportUnreadable(why.error, why.detail, why.path);
    PrintReadWarning(why.warning);
    std::unique_ptr<CMusicDoc> answer;
    if (!answerPath.empty()) {
        answer = std::make_unique<CMusicDoc>();
        std::string answerExercise;
        if (!ReadStateToGrade(answerPath, answerExercise, *answer, why) ||
            !StateFitsExercise(exercise, *answer, answerPath, why))
            return ReportUnreadable(why.error, why.detail, why.path);
        PrintReadWarning(why.warning);
    } else if (evaluated) {
        answer = exercise.MakeAnswerScore(nullptr);
        LayOutForGrading(*answer);
    }

    auto app = MakeApplication();
    CMusicDoc* shown = answer ? answer.get() : &exercise;
    CMusicDoc* beneath = answer ? &exercise : nullptr;
    // The page as the window shows it at this width and zoom: the same build, the same
    // text measure, so a point of the picture is where the window's click would land.
    CPageView page;
    CPageContent content;
    content.pAnswer = shown;
    content.pExercise = beneath;
    if (evaluated) {
        EvaluateAnswer(exercise, *answer, evaluator);
        PlaceExerciseBelowAnswer(page.Measure(), exercise, *answer);
        content.bEvaluated = true;
        for (const CErrorMark& mark : evaluator.m_Errors)
            content.marks.push_back({mark.m_pObject, mark.m_nKind});
    }
    CPageOptions options;
    options.bWrap = wrapWidth > 0;
    options.dZoom = scale;
    options.nWidth = wrapWidth;
    // Stored note positions are kept unless the evaluation placed the scores anew.
    options.bRecompute = evaluated;
    page.Build(content, options);
    // The single line's size: the view doubles its height for the exercise beneath (more when
    // the exercise stands lower) and keeps room for the analysis lines.
    CPoint extent = page.Extent();
    if (wrapWidth > 0) extent = CPoint{static_cast<int>(wrapWidth / scale), page.Extent().y};
    const int width = std::clamp(static_cast<int>(extent.x * scale), 16, kMaxPixels);
    const int height = std::clamp(static_cast<int>(extent.y * scale), 16, kMaxPixels);
    if (extent.x * scale > kMaxPixels || extent.y * scale > kMaxPixels)
        std::fprintf(stderr, "lorvane: the picture is cut off at %d pixels\n", kMaxPixels);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        std::fprintf(stderr, "lorvane: not enough memory for the picture\n");
        return 1;
    }
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        CQtCanvas canvas(painter, scale);
        CFrameState state;
        state.rcClip =
            CRect{0, 0, static_cast<int>(width / scale) + 1, static_cast<int>(height / scale) + 1};
        PaintFrame(canvas, page, state);
    }
    // Encoded in memory first, then written through a temporary file and a rename, so an
    // existing picture stays whole until the new one is complete.
    std::string error;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        std::fprintf(stderr, "lorvane: cannot encode the picture\n");
        return 1;
    }
    if (!WriteFileAtomic(outPath, reinterpret_cast<const uint8_t*>(png.constData()),
                         static_cast<size_t>(png.size()), &error)) {
        std::fprintf(stderr, "lorvane: cannot write %s\n", error.c_str());
        return 1;
    }
    return 0;
}
