// Preparing, binding and running the SQL dataset's statement.
#include "db/Query.h"

#include "db/Database.h"
#include "db/DbErrors.h"
#include "engine/sql/Parser.h"
#include "rtl/StrFunc.h"

namespace {

// The new entries take the values of the old ones: the entry at the same
// place when it has the same name, else the first of that name.
void CarryValues(const TParams& old, TParams& fresh) {
    for (int i = 0; i < fresh.Count(); ++i) {
        TParam& p = fresh[i];
        const TParam* from = (i < old.Count() && rtl::AnsiSameText(old[i].Name(), p.Name()))
                                 ? &old[i]
                                 : old.FindParam(p.Name());
        if (!from) continue;
        if (from->Bound())
            p.SetValue(from->Value(), from->DataType());
        else
            p.SetDataType(from->DataType());
    }
}

}  // namespace

TQuery::TQuery(TSession* session) : TDBDataSet(session) {
    sql_.OnChange = [this](TStrings&) { sqlChanged(); };
}

TQuery::~TQuery() {
    Close();
    UnPrepare();
}

void TQuery::SetRequestLive(bool live) {
    if (live == requestLive_) return;
    CheckInactive();
    UnPrepare();  // the engine makes a result live at the prepare
    requestLive_ = live;
}

void TQuery::TextChanged() {
    Close();
    UnPrepare();
}

void TQuery::sqlChanged() {
    TextChanged();
    // The names are known before a prepare, so values can be given first;
    // text that does not parse yet has none until it does.
    TParams fresh;
    try {
        for (const QString& name : engine::ParseStatement(sql_.Text()).paramNames) fresh.Add(name);
    } catch (const Exception&) {
    }
    CarryValues(params_, fresh);
    std::swap(params_, fresh);
}

QString TQuery::StatementText(TDatabase&) {
    return sql_.Text();
}

bool TQuery::HasText() const {
    return !rtl::Trim(sql_.Text()).isEmpty();
}

void TQuery::prepareStatement() {
    if (!HasText()) db::DatabaseError(db::msg::kNoSQL);
    TDatabase& database = AcquireDatabase();
    try {
        preparedText_ = StatementText(database);
        statement_ = database.Connection().prepare(preparedText_, requestLive_);
    } catch (...) {
        if (!Active()) ReleaseDatabase();
        throw;
    }
    TParams fresh;
    for (const auto& p : statement_->params()) fresh.Add(p.name);
    CarryValues(params_, fresh);
    std::swap(params_, fresh);
}

void TQuery::Prepare() {
    if (Prepared()) {
        preparedByOpen_ = false;
        return;
    }
    prepareStatement();
    preparedByOpen_ = false;
}

void TQuery::UnPrepare() {
    Close();
    statement_.reset();
    preparedByOpen_ = false;
    ReleaseDatabase();
}

void TQuery::bindParams() {
    auto& places = statement_->params();
    for (int i = 0; i < params_.Count() && i < static_cast<int>(places.size()); ++i) {
        const TParam& p = params_[i];
        if (!p.Bound()) db::DatabaseErrorFmt(db::msg::kParamNoValue, p.Name());
        places[static_cast<size_t>(i)].set(p.Value(), p.DataType());
    }
}

std::unique_ptr<db::RecordStore> TQuery::OpenStore() {
    const bool implicit = !Prepared();
    try {
        if (implicit) {
            prepareStatement();
            preparedByOpen_ = true;
        }
        bindParams();
        try {
            engine::Result result = statement_->open();
            rowsAffected_ = 0;
            return db::MakeResultStore(std::move(result));
        } catch (const ENoResultSet& e) {
            rowsAffected_ = e.changed();
            throw;
        }
    } catch (...) {
        if (!Active()) {
            if (preparedByOpen_) {
                statement_.reset();
                preparedByOpen_ = false;
            }
            if (!Prepared()) ReleaseDatabase();
        }
        throw;
    }
}

void TQuery::AfterCloseStore() {
    if (preparedByOpen_) {
        statement_.reset();
        preparedByOpen_ = false;
    }
    TDBDataSet::AfterCloseStore();
}

void TQuery::ExecSQL() {
    CheckInactive();
    const bool implicit = !Prepared();
    if (implicit) prepareStatement();
    try {
        bindParams();
        rowsAffected_ = statement_->run().changed;
    } catch (...) {
        if (implicit) UnPrepare();
        throw;
    }
    if (implicit) UnPrepare();
}

void TQuery::DatabaseClosing() {
    UnPrepare();
}
