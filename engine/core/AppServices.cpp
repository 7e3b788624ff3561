/*
 * Holds the one shared service table, created on first use.
 */
#include "engine/core/AppServices.h"

AppServices& GetAppServices()
{
    static AppServices services;
    return services;
}
