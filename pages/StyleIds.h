/*
 * Gives names to the application's style numbers in five namespaces. Each namespace holds an
 * unnamed enum over int, so a name passes straight to the palette's int parameters for kind, role,
 * metric id and arrow kind. Every namespace starts at 1000, so one number means different things
 * in each: 1000 is MenuWindow as a kind, AccentHovered as a colour role and WindowInset as a
 * metric. A value must therefore go only to the method for its own namespace.
 */
#pragma once

// The numbers of the application palette (Style, TyStyle) by name, beside the library's own below 1000.

// Style kinds, one range for every control: windows, buttons, panels, texts, edits, sliders.
namespace StyleKind {
// Kinds run without a gap from 1000 to 1071, then from 1073 to 1075; no name here has the value
// 1072.
enum : int {
    MenuWindow = 1000,
    VolumePopup = 1001,
    // OutlinedButton36 through EmeraldButton48 (1002 to 1020) is the range Style handles as main
    // buttons. A kind added inside this range, or moved out of it, changes how Style draws it.
    OutlinedButton36 = 1002,
    OutlinedButton40 = 1003,
    OutlinedButton56 = 1004,
    QuietButton36 = 1005,
    GreyButton48 = 1006,
    GreyButton56 = 1007,
    AccentTabButton = 1008,
    AccentButton40 = 1009,
    AccentButton48 = 1010,
    AccentButton56 = 1011,
    GreenTabButton = 1012,
    GreenButton40 = 1013,
    GreenButton48 = 1014,
    GreenButton56 = 1015,
    RedButton40 = 1016,
    RedButton48 = 1017,
    RedButton56 = 1018,
    EmeraldButton40 = 1019,
    EmeraldButton48 = 1020,
    TitleBarButton = 1021,
    BackButton = 1022,
    PauseButton = 1023,
    StopButton = 1024,
    NewProjectButton = 1025,
    AddCaptionButton = 1026,
    SelectionButton = 1027,
    PlayerButton = 1028,
    PlayButton = 1029,
    RandomItem = 1030,
    ColorSwatch = 1031,
    FormatCombo = 1032,
    FolderButton = 1033,
    // Link through WelcomeButton (1034 to 1039) is the range Style draws as underlined link
    // buttons, so the order of these entries matters.
    Link = 1034,
    RowLink = 1035,
    ForAllLink = 1036,
    ForAllButton = 1037,
    AddAudioLink = 1038,
    WelcomeButton = 1039,
    RowIconButton = 1040,
    DeleteButton = 1041,
    AudioRow = 1042,
    HistoryRow = 1043,
    SlideRow = 1044,
    Overlay = 1045,
    RepeatButton = 1046,
    PositionButton = 1047,
    FontSizeButton = 1048,
    PreviewThumbnail = 1049,
    SortHeading = 1050,
    HintButton = 1051,
    Panel = 1052,
    FramedPanel = 1053,
    BottomFloatingPanel = 1054,
    RightFloatingPanel = 1055,
    LeftFloatingPanel = 1056,
    Text12 = 1057,
    SecondaryText12 = 1058,
    WhiteText12 = 1059,
    Text13 = 1060,
    SecondaryText13 = 1061,
    Caption14 = 1062,
    SecondaryCaption14 = 1063,
    Notice14 = 1064,
    Heading14 = 1065,
    WindowTitle = 1066,
    SecondaryText15 = 1067,
    Cell15 = 1068,
    Text16 = 1069,
    SecondaryText16 = 1070,
    DialogTitle = 1071,
    // SearchEdit, NameEdit and PlayerSlider sit after the unused 1072. They fall outside the
    // button ranges Style checks.
    SearchEdit = 1073,
    NameEdit = 1074,
    PlayerSlider = 1075,
};
} // namespace StyleKind

// Colour roles.
namespace ColorRole {
enum : int {
    AccentHovered = 1000,
    AccentPressed = 1001,
    AccentTint15 = 1002,
    AccentTint20 = 1003,
    AccentTint25 = 1004,
    Green = 1005,
    GreenHovered = 1006,
    GreenPressed = 1007,
    Shade1 = 1008,
    Shade2 = 1009,
    Shade3 = 1010,
    Shade4 = 1011,
    Shade5 = 1012,
    Shade6 = 1013,
    Shade7 = 1014,
    Shade8 = 1015,
    Shadow = 1016,
    Line = 1017,
    PlayerBackground = 1018,
    Hint = 1019,
};
} // namespace ColorRole

// Metrics.
namespace StyleMetric {
enum : int {
    WindowInset = 1000,
    OutlineWidth = 1001,
    MainButtonWeight = 1002,
};
} // namespace StyleMetric

// Colour sets.
namespace ColorSetKind {
enum : int {
    AccentFill = 1000,
    GreenFill = 1001,
    RedFill = 1002,
    QuietFill = 1003,
    Outline = 1004,
};
} // namespace ColorSetKind

// Arrows.
namespace ArrowKind {
enum : int {
    ComboDown = 1000,
    ComboUp = 1001,
    SortUp = 1002,
    SortDown = 1003,
};
} // namespace ArrowKind
