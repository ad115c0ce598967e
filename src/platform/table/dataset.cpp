/*
 * Carries change events from a dataset through its data sources to their links, and holds the
 * state checks that the editing code relies on. An event starts in TDataSet::notify, goes to each
 * attached source, and from there to each link's dataEvent. Datasets, sources and links point at
 * one another without owning, so each destructor clears the pointers held by the other side.
 * Attach and detach through SetDataSet and linkTo, which keep both ends in step.
 */
#include "dataset.h"

#include <algorithm>
#include <atomic>

#include "dataset_parts.h"
#include "errors.h"
#include "session.h"
#include "sqlite_connection.h"
#include "table_storage.h"

using namespace tablevalues;
using tablestorage::quoteIdent;
using namespace datasetparts;

// For rows = 3 the text ends in "IN (?,?,?)". There is no ORDER BY, so the rows come back in no
// promised order.
std::string datasetparts::windowSql(const QString& cols, int rows)
{
    QString q = QStringLiteral("SELECT %1 FROM t WHERE _seq IN (").arg(cols);
    for (int i = 0; i < rows; ++i)
        q += i ? QStringLiteral(",?") : QStringLiteral("?");
    return (q + ')').toStdString();
}

// ---- data links and sources ----

TDataLink::~TDataLink()
{
    if (source)
        source->removeLink(this);
}

bool TDataLink::linkTo(TDataSource* s)
{
    if (s == source)
        return false;
    if (source)
        source->removeLink(this);
    if (s)
        s->addLink(this);
    return true;
}

TDataSource::TDataSource(TDataSet* ds) { SetDataSet(ds); }

TDataSource::~TDataSource()
{
    if (dataSet)
        dataSet->removeSource(this);
    std::vector<TDataLink*> copy;
    // The list is emptied and each link's pointer cleared before its call, so a link that attaches
    // elsewhere from sourceDestroyed does not reach back into this source.
    copy.swap(links);
    for (TDataLink* l : copy) {
        l->source = nullptr;
        l->sourceDestroyed();
    }
}

void TDataSource::SetDataSet(TDataSet* ds)
{
    if (ds == dataSet)
        return;
    if (dataSet)
        dataSet->removeSource(this);
    dataSet = ds;
    if (dataSet)
        dataSet->addSource(this);
    notify(TDataEvent::ActiveChanged, nullptr);
}

void TDataSource::SetEnabled(bool e)
{
    if (e == enabled)
        return;
    enabled = e;
    notify(TDataEvent::ActiveChanged, nullptr);
}

TDataSetState TDataSource::State() const
{
    return dataSet && enabled ? dataSet->State() : TDataSetState::Inactive;
}

void TDataSource::addLink(TDataLink* link)
{
    if (link->source)
        link->source->removeLink(link);
    link->source = this;
    links.push_back(link);
}

void TDataSource::removeLink(TDataLink* link)
{
    links.erase(std::remove(links.begin(), links.end(), link), links.end());
    link->source = nullptr;
}

void TDataSource::notify(TDataEvent event, TField* field)
{
    // ActiveChanged passes even when disabled: SetEnabled(false) sends it after clearing the flag,
    // and links then read Inactive from State().
    if (!enabled && event != TDataEvent::ActiveChanged)
        return;
    if (links.empty())
        return;
    if (links.size() == 1) {
        links.front()->dataEvent(event, field);
        return;
    }
    // A link may remove itself while it is told.
    std::vector<TDataLink*> copy = links;
    for (TDataLink* l : copy)
        if (std::find(links.begin(), links.end(), l) != links.end())
            l->dataEvent(event, field);
}

// Unique over the process, so that no dataset, not even one made later at the same address,
// has the generation of another.
quint64 datasetparts::nextFieldsGeneration()
{
    // The first number given is 1, so the initial 0 of a dataset's fieldsGeneration never equals
    // one.
    static std::atomic<quint64> last{0};
    return ++last;
}

// ---- TDataSet ----

TDataSet::TDataSet() = default;

TDataSet::~TDataSet()
{
    // Sources outlive nothing of ours: detach them.
    for (TDataSource* s : sources)
        s->dataSet = nullptr;
    sources.clear();
    masterLink.reset();
    if (lockHeld)
        releaseLock();
}

QString TDataSet::displayName() const { return Name; }

void TDataSet::addSource(TDataSource* s) { sources.push_back(s); }
void TDataSet::removeSource(TDataSource* s) { sources.erase(std::remove(sources.begin(), sources.end(), s), sources.end()); }

void TDataSet::notify(TDataEvent event, TField* field)
{
    if (disableCount > 0) {
        // Only the fact of a change is kept; event kind and field are dropped, and EnableControls
        // sends one DataSetChanged for them all.
        changedWhileDisabled = true;
        return;
    }
    if (sources.size() == 1) {
        sources.front()->notify(event, field);
        return;
    }
    std::vector<TDataSource*> copy = sources;
    for (TDataSource* s : copy)
        s->notify(event, field);
}

void TDataSet::DisableControls() { ++disableCount; }

void TDataSet::EnableControls()
{
    if (disableCount == 0)
        return;
    // Calls nest: after two DisableControls the first EnableControls leaves the count at 1 and
    // sends nothing, the second reaches 0 and notifies.
    if (--disableCount == 0 && changedWhileDisabled) {
        changedWhileDisabled = false;
        notify(TDataEvent::DataSetChanged);
    }
}

void TDataSet::checkInactive(const char* what) const
{
    if (Active())
        throw EDatabaseError(QStringLiteral("%1: Cannot %2 on an open dataset").arg(displayName(), QLatin1String(what)));
}

void TDataSet::checkActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(displayName()));
}

void TDataSet::checkBrowseMode()
{
    checkActive();
    // Calls postRow, not Post, so the row is written even while a TPostOnce holds posts. If the
    // write throws, the row stays in edit and the caller's step stops.
    if (state == TDataSetState::Edit || state == TDataSetState::Insert)
        postRow();
}

void TDataSet::joinSessionTransaction()
{
    if (conn && !conn->isMemory()) {
        TSession* s = session();
        if (s && s->InTransaction())
            s->enlist(*conn);
    }
}
