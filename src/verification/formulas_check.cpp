#include "formulas/formula_files_locator.hpp"
#include "formulas/formulas_toolkit.hpp"
#include "verification/internal/check_support.hpp"

namespace sumfire::verification {

void CheckFormulas(ContentReport& report) {
  formulas::FormulaFilesLocator::ClearCache();  // the files as they are now
  formulas::toolkit::CheckContentFormulas(report.Errors, report.Warnings);
}

}  // namespace sumfire::verification
