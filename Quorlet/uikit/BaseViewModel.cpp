/*
 * Hands the parent to QObject, whose ownership rules then apply.
 */
#include "uikit/BaseViewModel.h"

BaseViewModel::BaseViewModel(QObject *parent) : QObject(parent) {}

BaseViewModel::~BaseViewModel() = default;
