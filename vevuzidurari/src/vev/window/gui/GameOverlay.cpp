/*
 * Draws a full-viewport ImGui window that stacks notifications upward from the lower right corner,
 * and manages the fonts their text is set in. Posting or holding a notification only writes an
 * entry into a shared map; Draw then wraps, paints and ages the live entries. Each Draw takes one
 * frame's time off them, so it belongs once in each ImGui frame. LoadFont enters fonts by name,
 * SetCurrentFont picks one and records the choice in a console variable, and measuring and
 * painting both look the font up under that name.
 */
#include "vev/window/gui/GameOverlay.h"

#include <imgui_internal.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdarg>

#include "vev/config/ConsoleVariable.h"
#include "vev/core/Context.h"
#include "vev/resource/ResourceLoader.h"
#include "vev/resource/ResourceManager.h"
#include "vev/resource/factory/FontFactory.h"
#include "vev/resource/type/Font.h"
#include "vev/window/Window.h"
#include "vev/window/gui/Gui.h"

namespace Vev {

namespace {
// Draw opens the window under this name and GetOverlayWindowId finds it by the same name, so the
// two must stay in step.
constexpr const char* kOverlayWindowName = "GameOverlay";
// The room a notification keeps from the window's right and left edges, and from its bottom.
constexpr float kEdge = 40.0f;
// The step from the top line of one notification to the bottom line of the next one above it. It
// is taken between line tops, so it includes the height of a line.
constexpr float kStack = 30.0f;
// How far the veil under a notification reaches past its text.
constexpr float kVeil = 4.0f;

// The length of the UTF-8 character at text[at].
size_t CharLength(std::string_view text, size_t at) {
    // Bytes of the form 10xxxxxx continue a character, so they are counted with the byte before
    // them. The result is at least 1, which keeps a caller's loop moving even on malformed text,
    // and it never reaches past the end.
    size_t n = 1;
    while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) {
        n++;
    }
    return n;
}

// Greedy lines of one paragraph (no line breaks in it).
class LineMaker {
  public:
    // The measure and the output vector are held by reference, so both must outlive the maker.
    LineMaker(float width, const std::function<float(std::string_view)>& measure, std::vector<std::string>& lines)
        : mWidth(width), mMeasure(measure), mLines(lines) {}

    // Tries the word on the current line, then on a fresh one, and splits it only if it is wider
    // than a whole line. With room for 10 equal characters, "world" after "hello big" would need
    // 15, so it starts a new line; a path of 14 characters is split.
    void Word(std::string_view word) {
        if (Fits(Joined(word))) {
            Append(word, true);
            return;
        }
        if (!mLine.empty() && Fits(word)) {
            Break();
            Append(word, false);
            return;
        }
        // Wider than a line: at its path separators, then between its characters.
        bool first = true;
        // The separator stays at the end of its piece: "a/bc" is placed as "a/" and then "bc". The
        // step past it also makes sure that the loop advances.
        for (size_t at = 0; at < word.size();) {
            size_t end = word.find_first_of("/\\", at);
            end = end == std::string_view::npos ? word.size() : end + 1;
            Piece(word.substr(at, end - at), first);
            first = false;
            at = end;
        }
    }
    // Pushes the line even when it is empty, so that a blank paragraph still takes up a line.
    void End() {
        mLines.push_back(mLine);
        mLine.clear();
    }

  private:
    bool Fits(std::string_view text) const { return mMeasure(text) <= mWidth; }
    std::string Joined(std::string_view word) const {
        return mLine.empty() ? std::string(word) : mLine + " " + std::string(word);
    }
    void Append(std::string_view piece, bool spaced) {
        if (spaced && !mLine.empty()) {
            mLine += ' ';
        }
        mLine += piece;
    }
    void Break() {
        mLines.push_back(mLine);
        mLine.clear();
    }
    // One piece of a word too wide for a line; the first piece is spaced from the line before it.
    void Piece(std::string_view piece, bool first) {
        // Only the first piece gets a space before it; the later ones continue the same word and
        // must join without a gap.
        const std::string joined = first ? Joined(piece) : mLine + std::string(piece);
        if (Fits(joined)) {
            Append(piece, first);
            return;
        }
        // Starting on a fresh line means that a piece which fits by itself ends up whole there,
        // and only a wider one is cut between characters.
        if (!mLine.empty()) {
            Break();
        }
        for (size_t at = 0; at < piece.size();) {
            const size_t n = CharLength(piece, at);
            // A character wider than the line is still put on an empty line. Without the test for
            // an empty line, a very small width would push blank lines.
            if (!mLine.empty() && !Fits(mLine + std::string(piece.substr(at, n)))) {
                Break();
            }
            mLine += piece.substr(at, n);
            at += n;
        }
    }

    float mWidth;
    const std::function<float(std::string_view)>& mMeasure;
    std::vector<std::string>& mLines;
    std::string mLine;
};
}  // namespace

// Wraps each paragraph by itself and keeps blank ones: "a\n\nb" gives "a", "" and "b". Empty text
// gives one empty line, so the result is never empty; Draw relies on that when it subtracts one
// from the line count.
std::vector<std::string> GameOverlay::WrapText(const std::string& text, float width,
                                               const std::function<float(std::string_view)>& measure) {
    std::vector<std::string> lines;
    std::string_view rest = text;
    for (;;) {
        const size_t newline = rest.find('\n');
        // Without a line break left, newline is npos and substr takes all the rest.
        const std::string_view paragraph = rest.substr(0, newline);
        LineMaker maker(width, measure, lines);
        for (size_t at = 0; at < paragraph.size();) {
            // Spaces are skipped here and put back singly by the maker, so runs of them and
            // leading ones do not survive wrapping.
            if (paragraph[at] == ' ') {
                at++;
                continue;
            }
            const size_t end = std::min(paragraph.find(' ', at), paragraph.size());
            maker.Word(paragraph.substr(at, end - at));
            at = end;
        }
        maker.End();
        if (newline == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(newline + 1);
    }
    return lines;
}

GameOverlay::GameOverlay(std::shared_ptr<Context> context, std::shared_ptr<ResourceManager> resourceManager,
                         std::shared_ptr<ConsoleVariable> consoleVariables, std::shared_ptr<Window> window)
    : Component("GameOverlay", std::move(context)), mResourceManager(std::move(resourceManager)),
      mConsoleVariables(std::move(consoleVariables)), mWindow(std::move(window)) {}

// Leaves the other three dependencies null. LoadFont and SetCurrentFont check for that themselves,
// while OnInit checks them up front.
GameOverlay::GameOverlay(std::shared_ptr<Context> context) : GameOverlay(std::move(context), nullptr, nullptr, nullptr) {}

GameOverlay::~GameOverlay() {
    // The default logger is null once spdlog has been shut down, which may come before this
    // destructor at program exit.
    if (auto* log = spdlog::default_logger_raw()) {
        log->trace("destruct game overlay");
    }
}

// Checks the dependencies, then registers the factory for binary font resources, so it should run
// before LoadFont asks for one. With no resource loader the registration is skipped silently.
void GameOverlay::OnInit(const nlohmann::json&) {
    RequireDependency(mResourceManager, "ResourceManager");
    RequireDependency(mConsoleVariables, "ConsoleVariable");
    if (!mWindow) {
        throw std::runtime_error("Component 'GameOverlay' requires dependency 'Window' to exist before use");
    }
    if (auto loader = mResourceManager->GetResourceLoader()) {
        loader->RegisterResourceFactory(std::make_shared<ResourceFactoryBinaryFontV0>(),
                                        static_cast<int32_t>(ResourceFormat::Binary), "Font",
                                        static_cast<uint32_t>(ResourceType::Font), 0);
    }
}

// Adds a notification that fades over the given seconds. With a duration of zero or less it is
// never drawn, and the next Draw removes it.
void GameOverlay::PostNotification(float duration, const std::string& text) {
    // A counter, so two notifications never share an entry.
    OverlayEntry& entry = mEntries[mNextNotificationId++];
    entry.kind = 2;
    entry.text = text;
    entry.duration = duration;
    entry.remaining = duration;
    mNeedsCleanup = true;
}

// Shows text at full strength for holdSeconds, then fades it over fadeSeconds. Calling again with
// the same key rewrites that entry under its old id and restarts both times, so repeated calls
// keep one notification up instead of stacking copies.
void GameOverlay::HoldNotification(const std::string& key, const std::string& text, float holdSeconds,
                                   float fadeSeconds) {
    auto it = std::find_if(mEntries.begin(), mEntries.end(), [&](const auto& e) { return e.second.key == key; });
    OverlayEntry& entry = it != mEntries.end() ? it->second : mEntries[mNextNotificationId++];
    entry.kind = 2;
    entry.key = key;
    entry.text = text;
    entry.held = holdSeconds;
    entry.duration = fadeSeconds;
    entry.remaining = fadeSeconds;
    mNeedsCleanup = true;
}

// Removes the notification at once, without a fade. A key that matches nothing changes nothing.
void GameOverlay::WithdrawNotification(const std::string& key) {
    std::erase_if(mEntries, [&](const auto& e) { return e.second.key == key; });
}

void GameOverlay::ClearNotifications() {
    mEntries.clear();
}

// Null stands for ImGui's own current font, and callers must handle it. A name that was never
// loaded also gives null, as the lookup enters it with an empty pointer.
ImFont* GameOverlay::CurrentImFont() {
    if (mCurrentFont == "Default") {
        return nullptr;
    }
    return mFonts[mCurrentFont];
}

void GameOverlay::Draw() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos, ImGuiCond_Always);
    ImGui::SetNextWindowSize(viewport->Size, ImGuiCond_Always);
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                       ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                       ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                                       ImGuiWindowFlags_NoMouseInputs | ImGuiWindowFlags_NoNavInputs |
                                       ImGuiWindowFlags_NoNavFocus;
    ImGui::Begin(kOverlayWindowName, nullptr, flags);

    // The flag is set when a notification is posted or held, not when one runs out. Finished
    // entries therefore stay in the map, passed over by the loop below, until the next posting.
    if (mNeedsCleanup) {
        for (auto it = mEntries.begin(); it != mEntries.end();) {
            it = it->second.remaining <= 0.0f ? mEntries.erase(it) : std::next(it);
        }
        mNeedsCleanup = false;
    }

    // A notification too wide for the window is wrapped to it (less the edge on both sides), so
    // that the player reads it whole.
    const float room = std::max(viewport->Size.x - 2.0f * kEdge, 1.0f);
    // A view has no terminating null, so both ends are passed.
    const auto measure = [this](std::string_view piece) {
        return CalcOverlayTextSize(piece.data(), piece.data() + piece.size()).x;
    };
    const char* none = "";
    // An empty range takes the early return in CalcOverlayTextSize, which yields zero width and
    // the height of one line.
    const float lineHeight = CalcOverlayTextSize(none, none).y;
    // The time since the frame before, as the notifications count it.
    const float step = std::clamp(ImGui::GetIO().DeltaTime, 0.0f, kLongestFrameSeconds);
    float offset = 0.0f;
    bool front = false;
    for (auto& [id, entry] : mEntries) {
        // Skipping finished entries also protects the division below: remaining starts equal to
        // duration, so whatever gets past here has a duration above zero.
        if (entry.kind != 2 || entry.remaining <= 0.0f) {
            continue;
        }
        if (!front) {
            // Over every other window (a launcher over the whole viewport, a window the player
            // clicked), as it takes no input.
            ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
            front = true;
        }
        // With a duration of 4 seconds and 1 second remaining, alpha is 0.25.
        const float alpha = entry.held > 0.0f ? 1.0f : entry.remaining / entry.duration;
        // Text that fits is passed on untouched, so it keeps its runs of spaces, which wrapping
        // would reduce to one.
        const bool oneLine = entry.text.find('\n') == std::string::npos && GetTextWidth(entry.text.c_str()) <= room;
        const std::vector<std::string> lines =
            oneLine ? std::vector<std::string>{entry.text} : WrapText(entry.text, room, measure);
        const float last = viewport->Size.y - kEdge - offset;
        const float first = last - static_cast<float>(lines.size() - 1) * lineHeight;
        float widest = 0.0f;
        for (const std::string& line : lines) {
            widest = std::max(widest, GetTextWidth(line.c_str()));
        }
        // A black veil under the lines, opaque until they have faded to half, so that they read
        // over a bright picture or another window's text as well as over a dark picture, and
        // nothing of what lies under them mixes with their words.
        const ImVec2 at = ImGui::GetWindowPos();
        // Draw lists take screen coordinates, while the text below is placed relative to the
        // window, hence the window position added here.
        ImGui::GetWindowDrawList()->AddRectFilled(
            ImVec2(at.x + viewport->Size.x - kEdge - widest - kVeil, at.y + first - kVeil),
            ImVec2(at.x + viewport->Size.x - kEdge + kVeil, at.y + last + lineHeight + kVeil),
            ImGui::GetColorU32(ImVec4(0.0f, 0.0f, 0.0f, std::min(1.0f, 2.0f * alpha))), kVeil);
        // All lines start at the same x, taken from the widest one, so the block sits against the
        // right edge while its lines are aligned on the left.
        for (size_t i = 0; i < lines.size(); i++) {
            DrawShadowedText(viewport->Size.x - widest - kEdge, first + static_cast<float>(i) * lineHeight, true,
                             ImVec4(1.0f, 1.0f, 1.0f, alpha), "%s", lines[i].c_str());
        }
        offset += kStack + static_cast<float>(lines.size() - 1) * lineHeight;
        // One path serves both phases. With 0.010 held and a step of 0.016, held becomes -0.006,
        // which comes off remaining; with nothing held, the whole step does. This follows the
        // painting, so the first frame shows the notification before any time is taken off.
        entry.held -= step;
        if (entry.held < 0.0f) {
            entry.remaining += entry.held;  // what the frame took past the hold
            entry.held = 0.0f;
        }
    }
    ImGui::End();
}

// Formats into a fixed buffer, so text beyond 1023 bytes is cut. Draw passes its lines as
// arguments to "%s", which keeps percent signs in a notification from being read as formats.
void GameOverlay::DrawShadowedText(float x, float y, bool shadow, ImVec4 color, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    DrawText(x, y, shadow, color, text);
}

void GameOverlay::DrawText(float x, float y, bool shadow, ImVec4 color, const char* text) {
    ImFont* font = CurrentImFont();
    if (font != nullptr) {
        ImGui::PushFont(font, 0.0f);
    }
    // The shadow goes first, one pixel right and down, so that the text covers it. It takes the
    // text's alpha and so fades along with it.
    if (shadow) {
        ImGui::SetCursorPos(ImVec2(x + 1.0f, y + 1.0f));
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.0f, 0.0f, 0.0f, color.w));
        ImGui::TextUnformatted(text);
        ImGui::PopStyleColor();
    }
    // Writing the shadow moved the cursor, so the position is set again.
    ImGui::SetCursorPos(ImVec2(x, y));
    ImGui::PushStyleColor(ImGuiCol_Text, color);
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
    if (font != nullptr) {
        ImGui::PopFont();
    }
}

// Measures text in the overlay's font. A null textEnd means the text is null-terminated, and
// hideTextAfterDoubleHash leaves out what ImGui would hide after "##".
ImVec2 GameOverlay::CalcOverlayTextSize(const char* text, const char* textEnd, bool hideTextAfterDoubleHash,
                                        float wrapWidth) {
    ImFont* font = CurrentImFont();
    if (font == nullptr) {
        font = ImGui::GetFont();
    }
    const float size = font == ImGui::GetFont() ? ImGui::GetFontSize() : font->LegacySize;
    const char* end = textEnd;
    if (hideTextAfterDoubleHash) {
        end = ImGui::FindRenderedTextEnd(text, textEnd);
    } else if (end == nullptr) {
        end = text + std::strlen(text);
    }
    if (text == end) {
        return ImVec2(0.0f, size);
    }
    ImVec2 result = font->CalcTextSizeA(size, FLT_MAX, wrapWidth, text, end, nullptr);
    // Rounds the width up to a whole pixel: 10.2 becomes 11, while 10.0 stays 10.
    result.x = static_cast<float>(static_cast<int>(result.x + 0.99999f));
    return result;
}

float GameOverlay::GetTextWidth(const char* text) {
    // The negative wrap width turns ImGui's own wrapping off, so this is the width of the
    // unwrapped text.
    return CalcOverlayTextSize(text, nullptr, false, -1.0f).x;
}

float GameOverlay::GetScreenWidth() {
    return ImGui::GetMainViewport()->Size.x;
}

float GameOverlay::GetScreenHeight() {
    return ImGui::GetMainViewport()->Size.y;
}

uint32_t GameOverlay::GetOverlayWindowId() {
    // The window exists only after the first Draw, so zero is returned until then and the lookup
    // is repeated. Once found, the id is cached. ImGui's lookup needs a current context, hence
    // that test.
    if (mOverlayWindowId == 0 && ImGui::GetCurrentContext() != nullptr) {
        if (ImGuiWindow* window = ImGui::FindWindowByName(kOverlayWindowName)) {
            mOverlayWindowId = window->ID;
        }
    }
    return mOverlayWindowId;
}

void GameOverlay::LoadFont(const std::string& name, float fontSize, const ResourceIdentifier& identifier) {
    auto initData = std::make_shared<ResourceInitData>();
    initData->Type = static_cast<uint32_t>(ResourceType::Font);
    initData->Identifier = identifier;
    auto resource = mResourceManager ? mResourceManager->LoadResource(identifier, false, initData) : nullptr;
    auto font = std::dynamic_pointer_cast<Font>(resource);
    // A failed load and a resource of another type both end up as a null pointer here. On failure
    // the font maps are left as they were.
    if (!font || font->Data == nullptr || font->DataSize == 0) {
        spdlog::error("Failed to load font: {}", name);
        return;
    }
    ImFontConfig config;
    // The bytes belong to the Font resource, so the atlas must not free them. It goes on reading
    // them after this call, which is why the resource is kept in mFontResources below.
    config.FontDataOwnedByAtlas = false;
    ImFont* imFont = ImGui::GetIO().Fonts->AddFontFromMemoryTTF(font->Data, static_cast<int>(font->DataSize),
                                                               fontSize, &config);
    mFonts[name] = imFont;
    mFontResources[name] = font;
}

void GameOverlay::LoadFont(const std::string& name, float fontSize, const std::string& path) {
    LoadFont(name, fontSize, ResourceIdentifier(path));
}

// Accepts only a name with a font behind it; otherwise the current font stays. An accepted choice
// is written to the console variable first, and then the Gui, if there is one, is asked to save
// the variables.
void GameOverlay::SetCurrentFont(const std::string& name) {
    ImFont* font = mFonts[name];
    if (font == nullptr) {
        spdlog::error("Failed to set current font: {}", name);
        return;
    }
    mCurrentFont = name;
    if (mConsoleVariables) {
        mConsoleVariables->SetString("gOverlayFont", name.c_str());
    }
    if (mWindow) {
        if (auto gui = mWindow->GetGui()) {
            gui->SaveConsoleVariablesNextFrame();
        }
    }
}

void GameOverlay::DrawFontSelector() {
    ImGui::TextUnformatted("Overlays Text Font");
    // EndCombo may only be called when BeginCombo returned true, so it sits inside this branch.
    if (ImGui::BeginCombo("##TextFont", mCurrentFont.c_str())) {
        // Collect first: choosing a font may enter a name.
        std::vector<std::string> names;
        for (const auto& [fontName, font] : mFonts) {
            names.push_back(fontName);
        }
        for (const auto& fontName : names) {
            if (ImGui::Selectable(fontName.c_str(), fontName == mCurrentFont)) {
                SetCurrentFont(fontName);
            }
        }
        ImGui::EndCombo();
    }
}

}  // namespace Vev
