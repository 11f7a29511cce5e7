#pragma once
// Workbooks kept in memory whose saves write nothing and succeed: for tests
// that run the log for simulated hours and read its rows in memory, where
// writing each retired workbook to disk would only cost time.
#include "platform/spreadsheet.h"

class MemoryOnlySpreadsheet : public SpreadsheetApp
{
public:
    std::shared_ptr<Workbook> addWorkbook() override
    {
        auto book = inner_->addWorkbook();
        return book ? std::make_shared<Book>(std::move(book)) : nullptr;
    }
    void quit() override { inner_->quit(); }

    static std::shared_ptr<SpreadsheetApp> create() { return std::make_shared<MemoryOnlySpreadsheet>(); }

private:
    struct Saved : FrozenWorkbook
    {
        bool saveAs(const QString &, QString *) const override { return true; }
    };
    class Book : public Workbook
    {
    public:
        explicit Book(std::shared_ptr<Workbook> inner) : inner_(std::move(inner)) {}
        std::shared_ptr<Worksheet> worksheet(int index) override { return inner_->worksheet(index); }
        std::shared_ptr<Worksheet> addWorksheet() override { return inner_->addWorksheet(); }
        bool saveAs(const QString &, QString *) override { return true; }
        std::shared_ptr<const FrozenWorkbook> freeze() override { return std::make_shared<Saved>(); }

    private:
        std::shared_ptr<Workbook> inner_;
    };
    std::shared_ptr<SpreadsheetApp> inner_ = createXlsxSpreadsheetApp();
};
