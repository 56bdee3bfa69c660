// The shared model library is made of the static model, data manager and foundation libraries whole;
// this file only gives the library target a source of its own.
