#pragma once

#include <QString>
#include <QStringList>

namespace parvex::ui::grid {

/// The built-in texts of the grid platform. Every text the grid, its filter drop-down, its
/// dialogs and its errors show is one of these; each has a fixed English text and can be
/// replaced at run time (see ReplaceResourceString).
enum class GridText {
  // Grid and its levels
  RecursiveLevels,
  Confirm,
  DeleteRecord,
  DeleteSelectedRecords,
  NoDataToDisplay,
  NewItemRowInfo,
  FilterIsEmpty,
  CustomizationCaption,
  CustomizationColumns,
  GroupByBoxHint,
  FilterCustomize,
  ColumnsCustomizationHint,
  CustomizationBands,
  BandsCustomizationHint,
  CustomizationRows,
  MissingIntermediary,
  GridDoesNotExist,
  ComponentDoesNotExist,
  ImportError,
  ViewDoesNotExist,
  ActiveLevelDoesNotExist,
  CantCreateExportFile,
  // Filter operators
  OpEqual,
  OpNotEqual,
  OpLess,
  OpLessEqual,
  OpGreater,
  OpGreaterEqual,
  OpLike,
  OpNotLike,
  OpBetween,
  OpNotBetween,
  OpIn,
  OpNotIn,
  OpYesterday,
  OpToday,
  OpTomorrow,
  OpLastWeek,
  OpLastMonth,
  OpLastYear,
  OpThisWeek,
  OpThisMonth,
  OpThisYear,
  OpNextWeek,
  OpNextMonth,
  OpNextYear,
  // Words of a filter's description in the filter box
  DescriptionAnd,
  DescriptionOr,
  DescriptionNot,
  DescriptionBlank,
  OpIsBlank,
  OpIsNotBlank,
  OpBeginsWith,
  OpNotBeginsWith,
  OpEndsWith,
  OpNotEndsWith,
  OpContains,
  OpNotContains,
  // Column filter drop-down
  DropDownAll,
  DropDownCustom,
  DropDownBlanks,
  DropDownNonBlanks,
  // Filter box and its filter builder
  FilterBoxAnd,
  FilterBoxOr,
  FilterBoxNotAnd,
  FilterBoxNotOr,
  FilterBoxCaption,
  BuilderAddCondition,
  BuilderAddGroup,
  BuilderRemoveRow,
  BuilderClearAll,
  BuilderAddConditionHint,
  BuilderGroupHint,
  BuilderRoot,
  BuilderEmptyValue,
  BuilderCantBuild,
  // Custom filter dialog
  CustomFilterCaption,
  InvalidValue,
  CustomFilterUse,
  CustomFilterSingleChar,
  CustomFilterSeriesChars,
  CustomFilterAnd,
  CustomFilterOr,
  CustomFilterShowRowsWhere,
  // Filter builder dialog
  BuilderCaption,
  BuilderDefaultFileName,
  BuilderOpenCaption,
  BuilderSaveCaption,
  BuilderSaveAs,
  BuilderOpen,
  BuilderApply,
  ButtonOk,
  ButtonCancel,
  BuilderFileFilter,
  // Rows of the customisation dialog
  RowsFooter,
  RowsIndicator,
  RowsGroupByBox,
  RowsNewItemRow,
  RowsFilterBox,
};

/// Number of built-in texts.
int GridTextCount();

/// The platform's own (English) text of a built-in text.
QString GridEnglishText(GridText id);

/// The text currently in force: the replacement when one is registered, else the English text.
QString GridString(GridText id);

/// Registers `replacement` for every built-in text whose English text is `english`. The
/// platform's own text stays available (GridEnglishText); registering again overwrites the
/// earlier replacement. Replacements stay for the life of the process and reach every widget
/// that builds its UI afterwards.
/// \returns false, registering nothing, when no built-in text has this English text.
bool ReplaceResourceString(const QString& english, const QString& replacement);

/// Drops every replacement; the grid speaks English again for widgets built afterwards.
void ResetResourceStrings();

/// Number of built-in texts that currently have a replacement.
int ReplacedResourceStringCount();

/// Converts a platform file filter ("Description|pattern|Description|pattern") into the form
/// Qt's file dialogs take ("Description (pattern);;...").
QString FileDialogFilter(const QString& platformFilter);

}  // namespace parvex::ui::grid
