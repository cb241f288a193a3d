/*
 * Shows the configuration dialog in an SDL window of its own, drawn by ImGui through OpenGL, and
 * returns how the user closed it. RunDialogWindow builds the window, context and ImGui, lets
 * DialogSession loop, and then takes everything down again. Each turn of that loop gathers events,
 * turns a key press into a KeyRequests, and draws one frame whose controls edit the caller's
 * ConfigDialogControls in place. Commands go to the caller's procedure, and its first answer other
 * than None ends the loop.
 */
#include "platform/DialogWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <cfloat>
#include <iterator>
#include <cstdio>
#include <optional>
#include <string>

#include "Common/TextCodePage.h"
#include "platform/Window.h"

namespace platform {

namespace {

// The layout is kept in dialog units, as the dialog was drawn; one unit is this many pixels
// with ImGui's 13-pixel font.
constexpr float UnitX = 1.75f;
constexpr float UnitY = 1.875f;
constexpr int DialogWidth = 168;
constexpr int DialogHeight = 92;

ImVec2 Units(float x, float y)
{
    return ImVec2(x * UnitX, y * UnitY);
}

// A control's label with its accelerator letter underlined (Alt and that letter pick it).
struct Label {
    const char* text;
    int accelerator;  // index of the underlined letter
};

// The indexes underline R, e, F and V, and ReadKey tests for those same keys, so a changed label
// or index needs a matching change there.
constexpr Label ResolutionLabel{"Resolution", 0};
constexpr Label RefreshLabel{"Refresh rate", 1};
constexpr Label FullScreenLabel{"Fullscreen", 0};
constexpr Label VSyncLabel{"Vertical synchronization", 0};

// Measures the text before the letter and then the letter itself: for "Refresh rate" with index 1
// the line starts after "R" and is as wide as "e". It only adds to the draw list, so ImGui's last
// item stays the control drawn before it.
void UnderlineAccelerator(ImVec2 textPos, const Label& label)
{
    const float x0 = textPos.x + ImGui::CalcTextSize(label.text, label.text + label.accelerator).x;
    const float x1 = x0 + ImGui::CalcTextSize(label.text + label.accelerator, label.text + label.accelerator + 1).x;
    const float y = textPos.y + ImGui::GetFontSize();
    ImGui::GetWindowDrawList()->AddLine(ImVec2(x0, y), ImVec2(x1, y), ImGui::GetColorU32(ImGuiCol_Text));
}

void StaticText(const Label& label, float x, float y)
{
    ImGui::SetCursorPos(Units(x, y));
    ImGui::TextUnformatted(label.text);
    UnderlineAccelerator(ImGui::GetItemRectMin(), label);
}

// The drop-down list's popup has the id ImGui's BeginCombo gives it; opening it from a key
// is what the accelerator does.
void OpenComboList(const char* id)
{
    // The id has to equal the one BeginCombo computes, and the popup has to be opened before
    // BeginCombo runs for the list to show in the same frame.
    ImGui::OpenPopupEx(ImHashStr("##ComboPopup", 0, ImGui::GetID(id)));
    ImGui::GetCurrentContext()->NavDisableHighlight = false;  // arrows and Enter work at once
}

// A drop-down list; true when the user picked another item.
bool DropDownList(const char* id, ComboBox& box, float x, float y, float width, bool open, ImGuiID& itemId)
{
    ImGui::SetCursorPos(Units(x, y));
    ImGui::SetNextItemWidth(width * UnitX);
    if (open)
        OpenComboList(id);
    // A selection of -1, or one past the end of the items, shows an empty box instead of reading
    // outside the vector.
    const bool selected = box.selection >= 0 && size_t(box.selection) < box.items.size();
    const std::string preview = selected ? common::Utf16ToUtf8(box.items[size_t(box.selection)].text) : std::string();
    // The list opens below the box and may not leave the dialog's window: it scrolls instead.
    const float below = ImGui::GetIO().DisplaySize.y - (ImGui::GetCursorScreenPos().y + ImGui::GetFrameHeight()) -
                        ImGui::GetStyle().WindowPadding.y;
    // Only the height is capped, at what is left between the box and the window's lower padding;
    // FLT_MAX leaves the width free.
    ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(FLT_MAX, below));
    bool changed = false;
    const bool listShown = ImGui::BeginCombo(id, preview.c_str());
    itemId = ImGui::GetItemID();
    if (listShown) {
        for (size_t i = 0; i < box.items.size(); ++i) {
            const bool isSelected = int(i) == box.selection;
            // The index is part of the id, so two entries with the same text stay separate items.
            ImGui::PushID(int(i));
            // Picking the entry that is already selected does not count as a change, so the caller
            // sends no command for it.
            if (ImGui::Selectable(common::Utf16ToUtf8(box.items[i].text).c_str(), isSelected) && !isSelected) {
                box.selection = int(i);
                changed = true;
            }
            // Puts the keyboard on the current entry when the list opens, so the arrows start from
            // there.
            if (isSelected)
                ImGui::SetItemDefaultFocus();
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    return changed;
}

ImGuiID CheckBox(const Label& label, bool& checked, float x, float y, bool toggle)
{
    // The accelerator flips the value before the box is drawn, so this frame already shows the new
    // state.
    if (toggle)
        checked = !checked;
    ImGui::SetCursorPos(Units(x, y));
    ImGui::Checkbox(label.text, &checked);
    // Where ImGui puts the label: after the square, inside the frame padding.
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 box = ImGui::GetItemRectMin();
    UnderlineAccelerator(ImVec2(box.x + ImGui::GetFrameHeight() + style.ItemInnerSpacing.x,
                                box.y + style.FramePadding.y),
                         label);
    return ImGui::GetItemID();
}

bool PushButton(const char* text, float x, float y, bool isDefault)
{
    ImGui::SetCursorPos(Units(x, y));
    // The default button (Enter) wears a frame.
    if (isDefault) {
        ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
        ImGui::PushStyleColor(ImGuiCol_Border, ImGui::GetColorU32(ImGuiCol_NavHighlight));
    }
    const bool pressed = ImGui::Button(text, Units(50, 14));
    // Pops exactly what was pushed above, under the same condition; ImGui's style stacks must
    // balance within the frame.
    if (isDefault) {
        ImGui::PopStyleColor();
        ImGui::PopStyleVar();
    }
    return pressed;
}

// What a key press asks of the dialog besides ImGui's own navigation.
struct KeyRequests {
    bool enter = false, cancel = false;
    bool openResolution = false, openRefresh = false;
    bool toggleFullScreen = false, toggleVSync = false;
    bool pickInList = false;  // Enter in an open list picks the highlighted entry
    int tab = 0;              // +1 Tab, -1 Shift+Tab
};

// Scancodes name key positions, not the letters of the user's layout. The order of the tests
// matters: Tab comes before the repeat check, so holding it keeps moving the focus, while
// everything after that check acts once per press.
void ReadKey(const SDL_KeyboardEvent& key, bool listOpen, KeyRequests& requests)
{
    const SDL_Scancode code = key.keysym.scancode;
    if (code == SDL_SCANCODE_TAB && !listOpen) {
        requests.tab = (key.keysym.mod & KMOD_SHIFT) ? -1 : 1;
        return;
    }
    // Otherwise holding Alt+F would flip the check box over and over.
    if (key.repeat)
        return;
    if (key.keysym.mod & KMOD_ALT) {
        switch (code) {
        case SDL_SCANCODE_R: requests.openResolution = true; break;
        case SDL_SCANCODE_E: requests.openRefresh = true; break;
        case SDL_SCANCODE_F: requests.toggleFullScreen = true; break;
        case SDL_SCANCODE_V: requests.toggleVSync = true; break;
        default: break;
        }
        // Alt combinations end here, so Alt+Enter does not press the default button.
        return;
    }
    if (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) {
        if (listOpen)
            requests.pickInList = true;
        else
            requests.enter = true;
    } else if (code == SDL_SCANCODE_ESCAPE && !listOpen) {
        requests.cancel = true;  // in an open list, Escape only closes the list
    }
}

// One run of the dialog, from Init to the procedure's final answer. It keeps references to the
// controls and the procedure, so both must outlive it.
class DialogSession {
public:
    DialogSession(ConfigDialogControls& controls, const DialogProcedure& procedure)
        : controls_(controls), procedure_(procedure)
    {
    }

    DialogResult Run(SDL_Window* window)
    {
        // Sent before the first frame, so the procedure can prepare the controls before they are
        // drawn. If it already answers with an end, no frame is drawn at all.
        Send(DialogCommand::Init);
        const Uint32 windowId = SDL_GetWindowID(window);
        int quietFrames = 0;
        while (!end_) {
            // Made anew each turn, so a request lasts for one frame only.
            KeyRequests keys;
            SDL_Event event;
            // Redraw while something changes; wait for input once ImGui has settled.
            bool have = quietFrames > 2 ? SDL_WaitEventTimeout(&event, 250) : SDL_PollEvent(&event);
            // After an event the next three turns poll and find nothing (1, 2, 3); from then on
            // each turn waits up to 250 ms. A wait that times out still draws a frame.
            quietFrames = have ? 0 : quietFrames + 1;
            while (have) {
                ImGui_ImplSDL2_ProcessEvent(&event);
                if (event.type == SDL_QUIT ||
                    (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
                     event.window.windowID == windowId))
                    keys.cancel = true;
                // Leaving the loop here keeps later events queued for the next turn, so one
                // KeyRequests never mixes two key presses.
                if (event.type == SDL_KEYDOWN) {
                    ReadKey(event.key, listOpen_, keys);
                    break;  // ImGui sees a key down for a whole frame before its release
                }
                have = SDL_PollEvent(&event);
            }
            if (keys.cancel)
                Send(DialogCommand::Cancel);
            else
                Frame(window, keys);
        }
        // The loop ends only once end_ has a value, so reading it here is valid. Any end other
        // than Ok counts as Cancel.
        return *end_ == DialogEnd::Ok ? DialogResult::Ok : DialogResult::Cancel;
    }

private:
    void Send(DialogCommand command)
    {
        // None leaves the dialog open, even after Ok or Cancel, so the procedure can refuse to
        // close it.
        const DialogEnd end = procedure_(controls_, command);
        if (end != DialogEnd::None)
            end_ = end;
    }

    // Draws and presents one frame, and only then sends Ok or Cancel, when ImGui's frame is
    // complete.
    void Frame(SDL_Window* window, const KeyRequests& keys)
    {
        ImGuiIO& io = ImGui::GetIO();
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        // Enter picks in a list as Space does.
        if (keys.pickInList)
            io.KeysDown[SDL_SCANCODE_SPACE] = true;
        // NewFrame reads the key states, so the borrowed Space has to be down before it. It is
        // released after Render, and the list sees a single press.
        ImGui::NewFrame();

        ImGui::SetNextWindowPos(ImVec2(0, 0));
        // The ImGui window fills the whole client area, so the dialog units count from its top
        // left corner.
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("Configuration", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoBringToFrontOnFocus);
        // Controls in their tab order.
        ImGuiID controls[6] = {};
        StaticText(ResolutionLabel, 6, 8);
        // Sent before the refresh list is drawn, so whatever the procedure changes there shows in
        // this same frame.
        if (DropDownList("##Resolution", controls_.resolution, 66, 6, 96, keys.openResolution, controls[0]))
            Send(DialogCommand::ResolutionChanged);
        StaticText(RefreshLabel, 6, 26);
        DropDownList("##Refresh", controls_.refresh, 66, 24, 96, keys.openRefresh, controls[1]);
        controls[2] = CheckBox(FullScreenLabel, controls_.fullScreen, 6, 42, keys.toggleFullScreen);
        controls[3] = CheckBox(VSyncLabel, controls_.vSync, 6, 54, keys.toggleVSync);
        const bool ok = PushButton("OK", 58, 72, true);
        controls[4] = ImGui::GetItemID();
        const bool cancel = PushButton("Cancel", 112, 72, false);
        controls[5] = ImGui::GetItemID();
        // Remembered for the next turn, where ReadKey gives Tab, Enter and Escape another meaning
        // while a list is open.
        listOpen_ = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);

        ImGuiContext& g = *ImGui::GetCurrentContext();
        // While the highlight is hidden, NavId can still name a control that does not look
        // focused; Enter then means OK, not Cancel.
        const bool keyboardFocus = !g.NavDisableHighlight;
        if (keys.tab != 0) {
            const auto current = std::find(std::begin(controls), std::end(controls), g.NavId);
            // With no control focused, Tab gives (-1 + 1 + 6) % 6 = 0, the first control, and
            // Shift+Tab (0 - 1 + 6) % 6 = 5, the last. Adding 6 keeps the sum from going negative,
            // and Tab on Cancel wraps: (5 + 1 + 6) % 6 = 0.
            const int index = current == std::end(controls) ? (keys.tab > 0 ? -1 : 0) : int(current - controls);
            // Needs the dialog's window to be the current one, so it has to come before End.
            ImGui::SetFocusID(controls[(index + keys.tab + 6) % 6], ImGui::GetCurrentWindow());
            g.NavDisableHighlight = false;
        }
        // Enter presses the default button, or Cancel when the keyboard is on it.
        const bool enterCancels = keys.enter && keyboardFocus && g.NavId == controls[5];
        ImGui::End();

        ImGui::Render();
        if (keys.pickInList)
            io.KeysDown[SDL_SCANCODE_SPACE] = false;
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window, &width, &height);
        glViewport(0, 0, width, height);
        const ImVec4 background = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
        glClearColor(background.x, background.y, background.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        SDL_GL_SwapWindow(window);

        // Cancel is tested first, because Enter on the Cancel button sets keys.enter as well.
        // Enter on a check box or a closed list counts as OK.
        if (cancel || enterCancels)
            Send(DialogCommand::Cancel);
        else if (ok || keys.enter)
            Send(DialogCommand::Ok);
    }

    ConfigDialogControls& controls_;
    const DialogProcedure& procedure_;
    // Empty while the dialog is open; Send fills it.
    std::optional<DialogEnd> end_;
    bool listOpen_ = false;
};

}  // namespace

DialogResult RunDialogWindow(ConfigDialogControls& controls, const DialogProcedure& procedure)
{
    // Video can also start with the offscreen driver, where nobody would see the dialog, hence the
    // second test.
    if (!InitVideo(false) || !HasDisplay())
        return DialogResult::Unavailable;

    // These attributes are global to SDL and are read when a window and its context are made, so
    // they are set first and reset at the end for the next window.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // 168 * 1.75 = 294 pixels wide; 92 * 1.875 = 172.5, which the added half brings to 173 pixels
    // high.
    SDL_Window* window = SDL_CreateWindow("Demo - Configuration", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          int(DialogWidth * UnitX + 0.5f), int(DialogHeight * UnitY + 0.5f),
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) {
        std::fprintf(stderr, "ZORVEX: cannot open the configuration dialog: %s.\n", SDL_GetError());
        return DialogResult::Unavailable;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::fprintf(stderr, "ZORVEX: cannot open the configuration dialog: %s.\n", SDL_GetError());
        SDL_DestroyWindow(window);
        return DialogResult::Unavailable;
    }
    SDL_GL_MakeCurrent(window, context);
    // Waiting for vblank paces the turns that only poll for events.
    SDL_GL_SetSwapInterval(1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the dialog writes nothing
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window, context);
    ImGui_ImplOpenGL3_Init("#version 330 core");

    const DialogResult result = DialogSession(controls, procedure).Run(window);

    // Taken down in reverse order: the backends need ImGui's context, and the renderer also needs
    // the OpenGL context to delete its objects.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_GL_ResetAttributes();
    // Nothing typed into the dialog may reach the demo's window.
    SDL_PumpEvents();
    // Flushing drops only what is already in SDL's queue, so the pump first brings in what the
    // system still holds.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    return result;
}

}  // namespace platform
