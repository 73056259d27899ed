#pragma once

#include "uikit/WeakTarget.h"

#include <QObject>

// The listener of a view model: the widget's window controller. Per-kind
// delegate interfaces (uikit/ViewModelDelegates.h) derive from it virtually,
// so that a controller can be both a BaseViewModelDelegate and its kind's one.
class BaseViewModelDelegate : public QRLWeakTarget
{
public:
    ~BaseViewModelDelegate() override = default;
};

// The base of every widget view model. It holds its delegate weakly: the
// window controller owns the view model, never the other way round.
class BaseViewModel : public QObject
{
    Q_OBJECT
public:
    explicit BaseViewModel(QObject *parent = nullptr);
    ~BaseViewModel() override;

    BaseViewModelDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(BaseViewModelDelegate *delegate) { m_delegate.reset(delegate); }

    // The delegate seen through its kind's interface; nullptr when it is gone
    // or does not implement that interface.
    template<class Delegate>
    Delegate *delegateAs() const
    {
        return dynamic_cast<Delegate *>(m_delegate.get());
    }

private:
    QRLWeakRef<BaseViewModelDelegate> m_delegate;
};
